// The batch program's run called in-process, from a command line as parsed.
#include "batch/BatchRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/CommandLine.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava::batch {
namespace {

using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteConstantModel;
using test_support::WriteFile;

constexpr const char* kPoint = "A100 51 32 19.85593 19 36  3.24319\n";
constexpr const char* kPointResult =
    "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n";

// Has no field for standard error, which RunInProcess does not capture.
struct InProcessRun {
  int status;
  std::string out;
};

// Builds the argument list as main would get it: the program's name first, a null last. The
// pointers lead into `words`, so the insertion has to come before they are taken.
InProcessRun RunInProcess(std::vector<std::string> words) {
  words.insert(words.begin(), "tellumap_2008Z-batch");
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  CommandLine commandLine = ParseCommandLine(int(words.size()), argv.data());
  // A command line that fails to parse is reported with its own message; the tests here are about
  // the run alone.
  EXPECT_EQ(commandLine.action, CommandLine::Action::Run) << commandLine.error;
  testing::internal::CaptureStdout();
  int status = RunBatch(commandLine);
  // Pushes out what the run left in the C buffer while capturing is still on, and shows a failed
  // write.
  EXPECT_EQ(std::fflush(stdout), 0);
  return {status, testing::internal::GetCapturedStdout()};
}

TEST(BatchRunTest, RunsTheFolderAndRefusesAFurtherOutputOverItsInput) {
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);
  const std::string path = folder.path().string();

  InProcessRun run = RunInProcess({"--frame", "3", "--tasks", "1", path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, path + "/bl->" + path +
                         "/bln\n koniec obliczeń \nzadanie 1 (bl -> bln): 1 wiersz: 1 obliczony, 0 błędnych "
                         "rekordów, 0 poza obszarem, 0 pustych\n");
  EXPECT_EQ(ReadFile(folder / "bln"), kPointResult);

  // The extra CSV output is given the name of the task's own input. The run must end with status 1
  // and leave `bl` byte for byte as it was.
  run = RunInProcess({"--frame", "3", "--tasks", "1", "--csv", path + "/bl", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("*** Plik jest zarazem plikiem danych: " + path + "/bl\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(ReadFile(folder / "bl"), kPoint);
}

}  // namespace
}  // namespace ortava::batch
