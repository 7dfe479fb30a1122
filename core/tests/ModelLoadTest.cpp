#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GeoidGrid.h"
#include "core/tests/PatternModel.h"

namespace ortava {
namespace {

using test_support::CountPatternMismatches;
using test_support::PatternValues;
using test_support::TemporaryFolder;
using test_support::WriteModelFile;

// The exact file is written once and shared, so a test must not change it; tests that need other
// contents make a file of their own. grid_ belongs to a single test, because GoogleTest builds a
// new fixture object for each.
class ModelLoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TemporaryFolder;
    WriteModelFile(ExactFile(), PatternValues(kGridValues));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::filesystem::path ExactFile() { return folder_->path() / kModelFileName; }
  static std::filesystem::path Path(const std::string& name) { return folder_->path() / name; }

  static TemporaryFolder* folder_;
  std::unique_ptr<GeoidGrid> grid_ = std::make_unique<GeoidGrid>();
};

TemporaryFolder* ModelLoadTest::folder_ = nullptr;

TEST_F(ModelLoadTest, ExactFileFillsTheGridWithOneStepBeforeEachValueInFileOrder) {
  // A fresh grid holds zeros and the pattern holds none, so at step i the
  // values before i must be the file's and value i must not be read yet.
  std::size_t steps = 0;
  // Misplaced values are counted and checked once at the end, since the step function runs for
  // each value of the grid.
  std::size_t outOfOrder = 0;
  const GeoidGrid& grid = *grid_;
  const ModelLoad load = grid_->LoadModel(ExactFile(), [&] {
    const std::size_t i = steps++;
    if (i > 0 && grid.Value(int((i - 1) / kGridColumns), int((i - 1) % kGridColumns)) !=
                     test_support::PatternValue(i - 1)) {
      ++outOfOrder;
    }
    // The bound keeps this look ahead inside the grid if a step should come after the last value;
    // the step count below would then report it.
    if (i < kGridValues && grid.Value(int(i / kGridColumns), int(i % kGridColumns)) != 0) ++outOfOrder;
  });

  EXPECT_TRUE(load.complete());
  EXPECT_EQ(load.valuesRead, kGridValues);
  EXPECT_FALSE(load.error);
  EXPECT_EQ(steps, kGridValues);
  EXPECT_EQ(outOfOrder, 0u);
  EXPECT_EQ(CountPatternMismatches(grid), 0u);
  // Byte order and the extremes of 32 bits.
  EXPECT_EQ(grid.Value(0, 0), 0x01020304);
  EXPECT_EQ(grid.Value(0, 1), -1);
  EXPECT_EQ(grid.Value(0, 2), INT32_MIN);
  EXPECT_EQ(grid.Value(0, 3), INT32_MAX);
}

TEST_F(ModelLoadTest, FirstStepComesBeforeAnyByteIsRead) {
  const auto path = Path("rewritten-at-first-step.bin");
  // This test overwrites the first value, so it works on a copy and leaves the shared file as it
  // is.
  std::filesystem::copy_file(ExactFile(), path);
  std::size_t steps = 0;
  const ModelLoad load = grid_->LoadModel(path, [&] {
    if (steps++ == 0) {
      // Change the first value in place; a reader that fetched its first
      // block before this call would still see the old one.
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      // The stream closes at the end of this block, so the bytes are in the file before the load
      // goes on. Lowest byte first they read 0x12345678. Opening for both input and output keeps
      // the rest of the file, which is why the second value must still be -1.
      file.write("\x78\x56\x34\x12", 4);
    }
  });
  EXPECT_TRUE(load.complete());
  EXPECT_EQ(grid_->Value(0, 0), 0x12345678);
  EXPECT_EQ(grid_->Value(0, 1), -1);
}

TEST_F(ModelLoadTest, BytesPastTheLastValueAreIgnored) {
  const struct {
    const char* name;
    std::string trailing;
  } cases[] = {
      {"a partial value", "\x01\x02\x03"},
      {"a few whole values", std::string(4 * 5, '\x7f')},
      {"more than a block", std::string(4 * 70000, '\x55')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = Path("longer.bin");
    WriteModelFile(path, PatternValues(kGridValues), c.trailing);
    GeoidGrid grid;
    std::size_t steps = 0;
    const ModelLoad load = grid.LoadModel(path, [&] { ++steps; });
    EXPECT_TRUE(load.complete());
    EXPECT_EQ(load.valuesRead, kGridValues);
    // Trailing bytes must not cause a further step, whether there are 3 of them or 280000.
    EXPECT_EQ(steps, kGridValues);
    EXPECT_EQ(CountPatternMismatches(grid), 0u);
  }
}

TEST_F(ModelLoadTest, ShortFileReportsTheValuesItHeld) {
  // Leftover bytes never make a value. Ten values and 2 bytes are a file of 42 bytes, reported as
  // 10 values after 11 steps; 16385 values and 1 byte are 65541 bytes, just past 64 KiB.
  const struct {
    const char* name;
    std::size_t values;
    std::size_t extraBytes;  // of a partial value after them
  } cases[] = {
      {"empty", 0, 0},
      {"one partial value", 0, 3},
      {"ten values and a half", 10, 2},
      {"one block and a bit", 16385, 1},
      {"one value short", kGridValues - 1, 0},
      {"last value cut", kGridValues - 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = Path("short.bin");
    WriteModelFile(path, PatternValues(c.values), std::string(c.extraBytes, '\x11'));
    GeoidGrid grid;
    std::size_t steps = 0;
    const ModelLoad load = grid.LoadModel(path, [&] { ++steps; });
    EXPECT_FALSE(load.complete());
    // Running out of data is not a system error, so a caller that looked only at the error would
    // miss a short file.
    EXPECT_FALSE(load.error);
    EXPECT_EQ(load.valuesRead, c.values);
    EXPECT_EQ(steps, c.values + 1);  // the last call is the one before the missing value
    // The values read before the end stay in the grid, so a failed load can leave it partly
    // overwritten, unlike a refused mapping.
    EXPECT_EQ(CountPatternMismatches(grid, c.values), 0u);
  }
}

TEST_F(ModelLoadTest, UnreadableFileReportsTheSystemError) {
  std::filesystem::create_directory(Path("a-folder.bin"));
  // On Linux a missing file already fails when it is opened, while a folder can be opened for
  // reading and fails with EISDIR at the first read.
  const struct {
    const char* name;
    std::filesystem::path path;
    int error;
  } cases[] = {
      {"missing file", Path("no-such-folder") / kModelFileName, ENOENT},
      {"folder in place of the file", Path("a-folder.bin"), EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t steps = 0;
    const ModelLoad load = grid_->LoadModel(c.path, [&] { ++steps; });
    EXPECT_FALSE(load.complete());
    EXPECT_EQ(load.valuesRead, 0u);
    EXPECT_EQ(load.error.value(), c.error) << load.error.message();
    // The step comes before the read it announces, so one call may have happened by the time the
    // read fails.
    EXPECT_LE(steps, 1u);
  }
}

// The grid read at once answers like the loaded one, refuses what the load
// refuses with the same counts and errors, and a refused file leaves the grid
// as it was.
TEST_F(ModelLoadTest, ReadingAtOnceGivesTheLoadsOutcome) {
  std::filesystem::create_directory(Path("a-mapped-folder.bin"));
  const auto longer = Path("mapped-longer.bin");
  WriteModelFile(longer, PatternValues(kGridValues), std::string(4 * 70000 + 3, '\x55'));
  const auto shortFile = Path("mapped-short.bin");
  WriteModelFile(shortFile, PatternValues(16385), "\x01\x02");
  const auto empty = Path("mapped-empty.bin");
  WriteModelFile(empty, {}, "");
  const struct {
    const char* name;
    std::filesystem::path path;
    std::size_t valuesRead;
    int error;
  } cases[] = {
      {"exact file", ExactFile(), kGridValues, 0},
      {"bytes past the last value", longer, kGridValues, 0},
      {"one block and a bit", shortFile, 16385, 0},
      {"empty", empty, 0, 0},
      {"missing file", Path("no-such-folder") / kModelFileName, 0, ENOENT},
      {"folder in place of the file", Path("a-mapped-folder.bin"), 0, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeoidGrid grid;
    ASSERT_TRUE(grid.LoadModel(ExactFile(), [] {}).complete());
    const ModelLoad load = grid.ReadModel(c.path);
    EXPECT_EQ(load.complete(), c.valuesRead == kGridValues && c.error == 0);
    EXPECT_EQ(load.valuesRead, c.valuesRead);
    EXPECT_EQ(load.error.value(), c.error) << load.error.message();
    EXPECT_EQ(CountPatternMismatches(grid), 0u);  // read, or the loaded values kept
  }
}

// The values are the grid's own: the file rewritten in place or cut short
// after the load changes nothing that the grid holds.
TEST_F(ModelLoadTest, AFileChangedAfterTheReadLeavesTheGridAsRead) {
  const auto path = Path("changed-after-the-read.bin");
  std::filesystem::copy_file(ExactFile(), path);
  ASSERT_TRUE(grid_->ReadModel(path).complete());
  WriteModelFile(path, std::vector<std::int32_t>(kGridValues, 7), "");  // the same file, new bytes
  EXPECT_EQ(CountPatternMismatches(*grid_), 0u);
  std::filesystem::resize_file(path, 0);
  EXPECT_EQ(CountPatternMismatches(*grid_), 0u);
}

}  // namespace
}  // namespace ortava
