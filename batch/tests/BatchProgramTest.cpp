// Runs the built tellumap_2008Z-batch as a user would, on small working folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunFixtures.h"

namespace ortava {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteConstantModel;
using testing::WriteFile;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` (a shell word list) in `directory`.
Outcome RunBatch(const std::string& arguments, const std::filesystem::path& directory = "/",
                 const std::string& program = BATCH_PROGRAM) {
  TemporaryFolder capture;
  std::string command = "cd '" + directory.string() + "' && exec '" + program + "' " + arguments + " >'" +
                        (capture / "out").string() + "' 2>'" + (capture / "err").string() + "'";
  int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile(capture / "out");
  outcome.err = ReadFile(capture / "err");
  return outcome;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

constexpr const char* kPoint = "A100 51 32 19.85593 19 36  3.24319\n";
constexpr const char* kPointResult =
    "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n";

TEST(BatchProgramTest, RefusesWrongUseWithoutTouchingTheFolder) {
  struct Case {
    std::string arguments;
    std::string message;  // the first line on standard error
  };
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);
  const std::string f = "'" + folder.path().string() + "'";
  const Case cases[] = {
      {f, " ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "},
      {"--tasks 1 " + f, " ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "},
      {"--frame 4 " + f, "tellumap_2008Z-batch: nieznany układ odniesienia: 4 (dozwolone 1, 2, 3)"},
      {"--frame=1 --tasks 1,4 " + f, "tellumap_2008Z-batch: błędna lista zadań: 1,4 (np. 1,3)"},
      {"--frame 1 --tasks '' " + f, "tellumap_2008Z-batch: błędna lista zadań:  (np. 1,3)"},
      {"--frame", "tellumap_2008Z-batch: opcja --frame wymaga wartości"},
      {"--frame 1 --bogus " + f, "tellumap_2008Z-batch: nieznana opcja: --bogus"},
      {"--frame 1 " + f + " " + f, "tellumap_2008Z-batch: za dużo argumentów: " + folder.path().string()},
      {"--frame 1 " + f + "/bl", "tellumap_2008Z-batch: to nie jest folder: " + (folder / "bl").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome outcome = RunBatch(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(FirstLine(outcome.err), c.message);
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "bln"));
}

TEST(BatchProgramTest, HelpAndVersion) {
  Outcome help = RunBatch("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(FirstLine(help.out), "Użycie: tellumap_2008Z-batch --frame 1|2|3 [--tasks LISTA] [FOLDER]");
  EXPECT_NE(help.out.find("$ tellumap_2008Z-batch --frame 1 --tasks 1 /pomiary/obiekt7"), std::string::npos);
  EXPECT_EQ(help.err, "");

  Outcome version = RunBatch("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(FirstLine(version.out).rfind("tellumap_2008Z-batch 2.", 0), 0u) << version.out;
}

TEST(BatchProgramTest, ExitStatusTellsHowTheRunEnded) {
  enum Setup { kFullRun, kTaskNotChosen, kResultIsAFolder, kNoModel, kShortModel, kNoInput };
  struct Case {
    Setup setup;
    std::string arguments;
    int status;
    std::string out;  // "@" stands for the folder
  };
  const Case cases[] = {
      {kFullRun, "--frame 3", 0, "@/bl->@/bln\n koniec obliczeń \n"},
      {kTaskNotChosen, "-f 3 --tasks 2,3", 4,
       " koniec obliczeń \n*** Nie wykonano żadnego zadania; szukano plików danych: @/blh_e, @/blh_n\n"},
      {kResultIsAFolder, "--frame 3", 1,
       "*** Nie można utworzyć pliku: @/bln (Is a directory)\n@/blh_e->@/blh_n.1\n koniec obliczeń \n"},
      {kNoModel, "--frame 1", 3, "*** Brak pliku: tellumap_2008Z.bin\n"},
      {kShortModel, "--frame 1", 3,
       "*** Plik tellumap_2008Z.bin jest niekompletny: zawiera 3 z 962001 wartości modelu\n"},
      {kNoInput, "--frame 2", 4, "*** Brak zbioru danych \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " / setup " + std::to_string(c.setup));
    TemporaryFolder folder;
    if (c.setup == kShortModel) {
      WriteFile(folder / "tellumap_2008Z.bin", std::string(12, '\0'));
    } else if (c.setup != kNoModel) {
      WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    }
    if (c.setup != kNoInput) WriteFile(folder / "bl", kPoint);
    if (c.setup == kResultIsAFolder) {
      std::filesystem::create_directory(folder / "bln");
      WriteFile(folder / "blh_e", "A100 51 32 19.85593 19 36  3.24319 180\n");
    }
    std::string expected = c.out;
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;) {
      expected.replace(at, 1, folder.path().string());
    }

    Outcome outcome = RunBatch(c.arguments + " '" + folder.path().string() + "'");
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");  // not a terminal: no progress bar
    if (c.setup == kFullRun) {
      EXPECT_EQ(ReadFile(folder / "bln"), kPointResult);
    }
    if (c.setup == kTaskNotChosen) {
      EXPECT_FALSE(std::filesystem::exists(folder / "bln"));
    }
  }
}

TEST(BatchProgramTest, NamesARelativeFolderByItsRealPath) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "sub");
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);

  Outcome outcome = RunBatch("--frame 3 ../sub/..", folder / "sub");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            (folder / "bl").string() + "->" + (folder / "bln").string() + "\n koniec obliczeń \n");
}

TEST(BatchProgramTest, WithoutAFolderWorksInTheProgramsOwnFolder) {
  TemporaryFolder programFolder, currentFolder;
  std::filesystem::copy_file(BATCH_PROGRAM, programFolder / "tellumap_2008Z-batch");
  WriteConstantModel(programFolder / "tellumap_2008Z.bin", 3448200);
  WriteFile(programFolder / "bl", kPoint);
  WriteFile(currentFolder / "bl", kPoint);  // never read: the current folder does not count

  Outcome outcome =
      RunBatch("--frame 3", currentFolder.path(), (programFolder / "tellumap_2008Z-batch").string());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, (programFolder / "bl").string() + "->" + (programFolder / "bln").string() +
                             "\n koniec obliczeń \n");
  EXPECT_EQ(ReadFile(programFolder / "bln"), kPointResult);
  EXPECT_FALSE(std::filesystem::exists(currentFolder / "bln"));
}

}  // namespace
}  // namespace ortava
