// The API's errors: unusable models, file faults of a task, arguments out of
// range; and a task's counts and status.
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ortava/Ortava.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteFile;

TEST(LibraryModelTest, UnusableModelsAreRefusedWithTheProgramsMessages) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "folder");
  WriteFile(folder / "short.bin", std::string(4 * 1000 + 3, '\1'));
  struct Case {
    std::filesystem::path path;
    ModelError::Reason reason;
    std::string message;
  };
  const Case cases[] = {
      {folder / "none.bin", ModelError::Reason::Missing,
       "*** Brak pliku: tellumap_2008Z.bin\n  szukano: " + (folder / "none.bin").string()},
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
      ADD_FAILURE() << "loaded";
    } catch (const ModelError& error) {
      EXPECT_EQ(error.reason(), c.reason);
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(LibraryModelTest, ArgumentsOutOfRange) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "model.bin", 3000000);
  const Model model(folder / "model.bin");
  EXPECT_EQ(model.path(), folder / "model.bin");
  EXPECT_THROW(model.HeightAnomaly(Degrees{52, 19}, static_cast<Frame>(4)), std::invalid_argument);
  EXPECT_THROW(model.Compute(static_cast<Quantity>(0), Frame::Etrf89PL, Degrees{52, 19}),
               std::invalid_argument);
}

class LibraryTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    test_support::WriteConstantModel(folder / "model.bin", 3000000);
    WriteFile(folder / "blh_e",
              "A100 51 32 19.85593 19 36  3.24319 180\r\nA104 51 33 16.39394 19 36\r\n"
              "Wilno 54 41 0 25 17 0 150\r\n0 51 32 19.85593 19 36 3.24319 1\r\n");
    WriteFile(folder / "old", "old result\r\n");
  }
  TaskRequest Request(const std::filesystem::path& input, const std::filesystem::path& output) const {
    return {2, input, output, Frame::Etrf2000, folder / "model.bin"};
  }

  TemporaryFolder folder;
};

TEST_F(LibraryTaskTest, CountsAndStatusOfTheSummary) {
  const TaskSummary summary = RunTask(Request(folder / "blh_e", folder / "old"));
  EXPECT_EQ(summary.lines, 4u);
  EXPECT_EQ(summary.computed, 1u);
  EXPECT_EQ(summary.faulty, 1u);
  EXPECT_EQ(summary.outside, 1u);
  EXPECT_EQ(summary.skipped, 1u);
  EXPECT_EQ(summary.status, 5);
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
  std::filesystem::create_symlink("/dev/full", folder / "full");
  struct Case {
    std::filesystem::path input, output, faulty;
    int error;
    std::string message;
  };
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
    EXPECT_EQ(ReadFile(folder / "old"), "old result\r\n");
  }
}

TEST_F(LibraryTaskTest, RefusalsAndUnusableModels) {
  EXPECT_THROW(RunTask(Request(folder / "blh_e", folder / "blh_e")), std::invalid_argument);
  EXPECT_THROW(RunTask(Request(folder / "blh_e", folder / "model.bin")), std::invalid_argument);
  TaskRequest request = Request(folder / "blh_e", folder / "old");
  request.task = 4;
  EXPECT_THROW(RunTask(request), std::invalid_argument);
  request.task = 2;
  request.threads = 65;
  EXPECT_THROW(RunTask(request), std::invalid_argument);
  request.threads = 0;
  request.model = folder / "none.bin";
  try {
    RunTask(request);
    ADD_FAILURE() << "ran";
  } catch (const ModelError& error) {
    EXPECT_EQ(error.reason(), ModelError::Reason::Missing);
  }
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
  EXPECT_EQ(ReadFile(folder / "old"), "old result\r\n");
}

}  // namespace
}  // namespace ortava
