// The API's errors: unusable models, file faults of a task, arguments out of
// range; and a task's counts and status.
#include <cerrno>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ortava/Ortava.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteFile;

// Each kind of unusable path must give its own reason and the exact text, since callers may show
// what() as it is.
TEST(LibraryModelTest, UnusableModelsAreRefusedWithTheProgramsMessages) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "folder");
  // 4003 bytes hold 1000 whole 4-byte values and 3 bytes over; the expected message counts just
  // the whole ones.
  WriteFile(folder / "short.bin", std::string(4 * 1000 + 3, '\1'));
  struct Case {
    std::filesystem::path path;
    ModelError::Reason reason;
    std::string message;
  };
  // The first two rows differ in the path's form: an absolute path is named once, while a relative
  // one gets a second line with the place it led to. The relative row relies on there being no
  // none.bin in the working directory.
  const Case cases[] = {
      {folder / "none.bin", ModelError::Reason::Missing, "*** Brak pliku: " + (folder / "none.bin").string()},
      {"none.bin", ModelError::Reason::Missing,
       "*** Brak pliku: none.bin\n  szukano: " + (std::filesystem::current_path() / "none.bin").string()},
      {"", ModelError::Reason::Missing, "*** Brak pliku modelu: nie podano jego ścieżki"},
      {folder / "folder", ModelError::Reason::Unreadable,
       "*** Nie można odczytać pliku: " + (folder / "folder").string() + " (to nie jest zwykły plik)"},
      {folder / "short.bin", ModelError::Reason::Short,
       "*** Plik " + (folder / "short.bin").string() +
           " jest niekompletny: zawiera 1000 z 962001 wartości modelu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      Model model(c.path);
      // Reached only if the constructor did not throw. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const ModelError& error) {
      EXPECT_EQ(error.reason(), c.reason);
      // The expected side is a std::string, so this compares the text and not the pointers.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(LibraryModelTest, ArgumentsOutOfRange) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "model.bin", 3000000);
  const Model model(folder / "model.bin");
  EXPECT_EQ(model.path(), folder / "model.bin");
  // The casts make enumerator values that do not exist. Frame 4 has no FrameOption, and quantity 0
  // passes the height check, as it is neither height quantity, before MakePointComputation refuses
  // it.
  EXPECT_THROW(model.HeightAnomaly(Degrees{52, 19}, static_cast<Frame>(4)), std::invalid_argument);
  EXPECT_THROW(model.Compute(static_cast<Quantity>(0), Frame::Etrf89PL, Degrees{52, 19}),
               std::invalid_argument);
  // A height is needed for these two, not taken as 0.
  for (Quantity quantity : {Quantity::NormalHeight, Quantity::EllipsoidalHeight}) {
    // The degree and arc-second overloads each make the height check themselves, so both are
    // called, with the same point: 52 * 3600 = 187200 and 19 * 3600 = 68400.
    EXPECT_THROW(model.Compute(quantity, Frame::Etrf89PL, Degrees{52, 19}), std::invalid_argument);
    EXPECT_THROW(model.Compute(quantity, Frame::Etrf89PL, ArcSeconds{187200, 68400}), std::invalid_argument);
  }
  // The counterpart to the refusals: the same call without a height works for the quantity that
  // reads none.
  EXPECT_EQ(model.Compute(Quantity::HeightAnomaly, Frame::Etrf89PL, Degrees{52, 19}).status,
            PointStatus::Computed);
}

// Every argument of the array form that the header promises to refuse, and
// nothing written before it is refused.
TEST(LibraryModelTest, ArrayArgumentsAreChecked) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "model.bin", 3000000);
  const Model model(folder / "model.bin");
  const double B[] = {52, 53}, L[] = {19, 20}, h[] = {100, 200};
  struct Case {
    const char* what;
    Quantity quantity;
    DegreeArrays points;
    // False passes a null pointer for the values.
    bool values;
    std::size_t threads;
    bool refused;
  };
  // The limit is tested from both sides, 64 accepted and 65 refused. With 2 points the accepted 64
  // still run on the calling thread alone, because 2 / 16384 gives 0 and the count is raised to 1.
  // The last row passes null arrays: a count of 0 ends the checks before the pointers are looked
  // at, though after the thread limit.
  const Case cases[] = {
      {"null latitude", Quantity::HeightAnomaly, {nullptr, L, nullptr, 2}, true, 1, true},
      {"null longitude", Quantity::HeightAnomaly, {B, nullptr, nullptr, 2}, true, 1, true},
      {"null values", Quantity::HeightAnomaly, {B, L, nullptr, 2}, false, 1, true},
      {"null height, normal heights", Quantity::NormalHeight, {B, L, nullptr, 2}, true, 1, true},
      {"null height, ellipsoidal heights", Quantity::EllipsoidalHeight, {B, L, nullptr, 2}, true, 1, true},
      {"65 threads", Quantity::HeightAnomaly, {B, L, nullptr, 2}, true, 65, true},
      {"a million threads", Quantity::NormalHeight, {B, L, h, 2}, true, 1000000, true},
      {"64 threads", Quantity::NormalHeight, {B, L, h, 2}, true, 64, false},
      {"null height, N'", Quantity::HeightAnomaly, {B, L, nullptr, 2}, true, 1, false},
      {"no points, no arrays", Quantity::NormalHeight, {nullptr, nullptr, nullptr, 0}, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused call must leave the -1 in place, which shows that the checks come before the first
    // write.
    double values[] = {-1, -1};
    // One call expression serves both outcomes, so accepted and refused rows differ in their
    // arguments alone.
    const auto call = [&] {
      model.Compute(c.quantity, Frame::Etrf89PL, c.points, c.values ? values : nullptr, nullptr, c.threads);
    };
    if (c.refused) {
      EXPECT_THROW(call(), std::invalid_argument);
      EXPECT_EQ(values[0], -1);
    } else {
      EXPECT_NO_THROW(call());
    }
  }
}

// Interleaved records, separate arrays and a repeated value are one call.
TEST(LibraryModelTest, ColumnsWithByteStrides) {
  TemporaryFolder folder;
  test_support::WriteModelFile(folder / "model.bin",
                               [](int r, int k) { return 2900000 + 37 * r * k % 90000; });
  const Model model(folder / "model.bin");
  // The name is never read; it only widens the step between records, so a column that ignored its
  // stride would take wrong numbers.
  struct Record {
    double latitude, longitude, height;
    char name[8];
  };
  const Record records[] = {{52.1, 19.2, 100, "A"}, {49.3, 22.4, 310.5, "B"}, {54.2, 14.9, -3, "C"}};
  const std::size_t n = 3;
  const std::ptrdiff_t stride = sizeof(Record);
  // The status stands before the value, so the outputs are interleaved as well, and sizeof(Result)
  // covers any padding between the two members.
  struct Result {
    PointStatus status;
    double value;
  } results[n];
  model.Compute(
      Quantity::NormalHeight, Frame::Etrf2005,
      DegreeColumns{
          {&records[0].latitude, stride}, {&records[0].longitude, stride}, {&records[0].height, stride}, n},
      Column<double>{&results[0].value, sizeof(Result)},
      Column<PointStatus>{&results[0].status, sizeof(Result)});
  // A stride of 0 leads every point back to this one double, which must therefore live until the
  // call returns.
  const double height = 250;
  double repeated[n];
  model.Compute(
      Quantity::NormalHeight, Frame::Etrf2005,
      DegreeColumns{{&records[0].latitude, stride}, {&records[0].longitude, stride}, {&height, 0}, n},
      Column<double>{repeated});
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const Degrees point{records[i].latitude, records[i].longitude};
    const PointResult one =
        model.NormalHeight(point, static_cast<long double>(records[i].height), Frame::Etrf2005);
    // The expected value is the single-point long double rounded to double, compared exactly. The
    // repeated column is held to the same rule with 250 as each point's height.
    EXPECT_EQ(results[i].value, double(one.value));
    EXPECT_EQ(results[i].status, PointStatus::Computed);
    EXPECT_EQ(repeated[i],
              double(model.NormalHeight(point, static_cast<long double>(height), Frame::Etrf2005).value));
  }
}

TEST(LibraryModelTest, SpansOfDifferentLengthsAreRefused) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "model.bin", 3000000);
  const Model model(folder / "model.bin");
  const std::vector<double> B{52, 53}, L{19, 20}, h{100, 200};
  std::vector<double> values(2);
  // Spans of equal length come first, to show that the later refusals are due to the lengths. The
  // last element is compared, as it would be the one left out if the count were too small.
  model.Compute(Quantity::NormalHeight, Frame::Etrf89PL, B, L, h, values);
  EXPECT_EQ(values[1], double(model.NormalHeight(Degrees{53, 20}, 200, Frame::Etrf89PL).value));
  // Empty heights are accepted here because the height anomaly reads none.
  model.Compute(Quantity::HeightAnomaly, Frame::Etrf89PL, B, L, {}, values);
  EXPECT_EQ(values[1], double(model.HeightAnomaly(Degrees{53, 20}, Frame::Etrf89PL).value));
  std::vector<double> three(3);
  // Three places for two points are refused, even though the results would fit.
  EXPECT_THROW(model.Compute(Quantity::HeightAnomaly, Frame::Etrf89PL, B, L, {}, three),
               std::invalid_argument);
  // One height for two points is not repeated; a single height for all points needs a column with
  // stride 0.
  EXPECT_THROW(model.Compute(Quantity::NormalHeight, Frame::Etrf89PL, B, L, std::span(h).first(1), values),
               std::invalid_argument);
}

// Gives each task test a fresh folder with a constant model, an input of mixed records and an
// older result file.
class LibraryTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    test_support::WriteConstantModel(folder / "model.bin", 3000000);
    // One record for each outcome: A100 is complete, A104 stops after the longitude's minutes,
    // Wilno lies outside the grid at longitude 25 17, and the record named 0 is skipped.
    WriteFile(folder / "blh_e",
              "A100 51 32 19.85593 19 36  3.24319 180\r\nA104 51 33 16.39394 19 36\r\n"
              "Wilno 54 41 0 25 17 0 150\r\n0 51 32 19.85593 19 36 3.24319 1\r\n");
    // Known content at the output path shows whether a task replaced the file or left it alone.
    WriteFile(folder / "old", "old result\r\n");
  }
  // Task 2 reads a height from each record; tests that need a bad request change a field of the
  // one returned here.
  TaskRequest Request(const std::filesystem::path& input, const std::filesystem::path& output) const {
    return {2, input, output, Frame::Etrf2000, folder / "model.bin"};
  }

  TemporaryFolder folder;
};

TEST_F(LibraryTaskTest, CountsAndStatusOfTheSummary) {
  const TaskSummary summary = RunTask(Request(folder / "blh_e", folder / "old"));
  EXPECT_EQ(summary.lines, 4u);
  // The four outcomes add up to the 4 lines, so no record is counted twice or lost.
  EXPECT_EQ(summary.computed, 1u);
  EXPECT_EQ(summary.faulty, 1u);
  EXPECT_EQ(summary.outside, 1u);
  EXPECT_EQ(summary.skipped, 1u);
  // One faulty and one outside record make the sum 2, and a sum above 0 gives status 5. A skipped
  // record alone would not.
  EXPECT_EQ(summary.status, 5);
  // The input height 180 comes out as 150.000. Only the first 73 characters are compared, so the
  // rest of the line and the later lines are left open.
  EXPECT_EQ(ReadFile(folder / "old").substr(0, 73),
            "            A100 51 32 19.85593 19 36  3.24319  150.000  KRONSTADT-86 z  ");

  WriteFile(folder / "clean", "A100 51 32 19.85593 19 36  3.24319 180\r\n");
  const TaskSummary clean = RunTask(Request(folder / "clean", folder / "new"));
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.sixtyOrMore.count, 0u);

  // Every record computed, but one looks like a slip: the batch program's warning and status 5.
  WriteFile(folder / "slip", "A100 51 32 19.85593 19 36  3.24319 180\r\nA101 51 75 0 19 36 3 180\r\n");
  const TaskSummary slip = RunTask(Request(folder / "slip", folder / "new"));
  EXPECT_EQ(slip.computed, 2u);
  EXPECT_EQ(slip.status, 5);
  EXPECT_EQ(slip.sixtyOrMore.count, 1u);
  EXPECT_EQ(slip.sixtyOrMore.firstLine, 2u);
  EXPECT_EQ(slip.decimalComma.count, 0u);
}

TEST_F(LibraryTaskTest, FileFaultsLeaveTheOldResult) {
  // Every write to /dev/full fails with ENOSPC although opening it works, which brings about a
  // full disk without filling one. The link gives the device a name inside the test's folder.
  std::filesystem::create_symlink("/dev/full", folder / "full");
  struct Case {
    // The path that the error must name: the input in the first case, the output in the others.
    std::filesystem::path input, output, faulty;
    int error;
    std::string message;
  };
  // The rows fail at successive stages: reading the input, creating the output in a folder that
  // does not exist, and writing to it.
  const Case cases[] = {
      {folder / "none", folder / "old", folder / "none", ENOENT,
       "*** Nie można odczytać pliku: " + (folder / "none").string() + " (nie ma takiego pliku ani folderu)"},
      {folder / "blh_e", folder / "missing" / "old", folder / "missing" / "old", ENOENT,
       "*** Nie można utworzyć pliku: " + (folder / "missing" / "old").string() +
           " (nie ma takiego pliku ani folderu)"},
      {folder / "blh_e", folder / "full", folder / "full", ENOSPC,
       "*** Błąd zapisu pliku: " + (folder / "full").string() + " (brak miejsca na dysku)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      RunTask(Request(c.input, c.output));
      ADD_FAILURE() << "ran";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code().value(), c.error);
      EXPECT_EQ(error.path(), c.faulty);
      EXPECT_EQ(error.what(), c.message);
    }
    // In the first case this file is the output itself, so a task that cannot read its input must
    // not have emptied it. In the others it is a neighbour that must stay untouched.
    EXPECT_EQ(ReadFile(folder / "old"), "old result\r\n");
  }
}

TEST_F(LibraryTaskTest, RefusalsAndUnusableModels) {
  // The output may be neither the input nor the model, since writing the result would destroy what
  // the task reads.
  EXPECT_THROW(RunTask(Request(folder / "blh_e", folder / "blh_e")), std::invalid_argument);
  EXPECT_THROW(RunTask(Request(folder / "blh_e", folder / "model.bin")), std::invalid_argument);
  TaskRequest request = Request(folder / "blh_e", folder / "old");
  // One request is reused, so each bad field is set back before the next is tried. Otherwise the
  // task number, which is checked first, would hide the thread count.
  request.task = 4;
  EXPECT_THROW(RunTask(request), std::invalid_argument);
  request.task = 2;
  request.threads = 65;
  EXPECT_THROW(RunTask(request), std::invalid_argument);
  request.threads = 1000000;
  EXPECT_THROW(RunTask(request), std::invalid_argument);
  request.threads = 0;
  // An empty path is refused while the settings are built, before the run starts.
  request.model.clear();
  try {
    RunTask(request);
    ADD_FAILURE() << "ran";
  } catch (const ModelError& error) {
    EXPECT_EQ(error.reason(), ModelError::Reason::Missing);
  }
  // This path is absolute, so the message has no second line.
  request.model = folder / "none.bin";
  try {
    RunTask(request);
    ADD_FAILURE() << "ran";
  } catch (const ModelError& error) {
    EXPECT_EQ(error.reason(), ModelError::Reason::Missing);
    EXPECT_EQ(error.what(), "*** Brak pliku: " + (folder / "none.bin").string());
  }
  // The run does not tell why it refused the model; Short follows from the file's size, here 8
  // bytes against the full model's. The text is the run's own first message.
  WriteFile(folder / "short.bin", "12345678");
  request.model = folder / "short.bin";
  try {
    RunTask(request);
    ADD_FAILURE() << "ran";
  } catch (const ModelError& error) {
    EXPECT_EQ(error.reason(), ModelError::Reason::Short);
    EXPECT_EQ(error.what(), "*** Plik " + (folder / "short.bin").string() +
                                " jest niekompletny: zawiera 2 z 962001 wartości modelu");
  }
  // Checked once at the end, for all the refused requests that named this file as their output.
  EXPECT_EQ(ReadFile(folder / "old"), "old result\r\n");
}

}  // namespace
}  // namespace ortava
