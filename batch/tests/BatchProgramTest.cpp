// Runs the built tellumap_2008Z-batch as a user would, on small working folders.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteConstantModel;
using test_support::WriteFile;

// Starts the real batch program on throwaway folders that hold a model file and small inputs, then
// checks the exit status, both output streams and the files left behind. The plain cases go
// through RunBatch, which builds a shell command, captures both streams in a folder of its own and
// hands back an Outcome. Tests that need a broken pipe, closed descriptors or two runs at once
// start the program themselves and share ExitStatus with it. TwoTaskFolder supplies old results,
// so that a replaced file can be told from a kept one.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A program ended by a signal has no exit status and yields -1, which no expected status equals,
// so a crash cannot pass for a refusal.
int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// Runs `program` with `arguments` (a shell word list) in `directory`, after
// the shell commands `setup` (such as limits).
Outcome RunBatch(const std::string& arguments, const std::filesystem::path& directory = "/",
                 const std::string& program = BATCH_PROGRAM, const std::string& setup = "true") {
  // Kept apart from the working folder, because some tests count the files left there.
  TemporaryFolder capture;
  // `exec` puts the program in the shell's place, so the status is its own and limits set by
  // `setup` still bind it. The && chain keeps the program from starting when `cd` or `setup`
  // fails. Paths stand in single quotes and so must hold none themselves; `arguments` stays
  // unquoted for the shell to split.
  std::string command = "cd '" + directory.string() + "' && " + setup + " && exec '" + program + "' " +
                        arguments + " >'" + (capture / "out").string() + "' 2>'" +
                        (capture / "err").string() + "'";
  // Returns only when the program has ended, so both capture files are complete when read below.
  int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = ExitStatus(raw);
  outcome.out = ReadFile(capture / "out");
  outcome.err = ReadFile(capture / "err");
  return outcome;
}

std::string Repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Without a line end, find gives npos and the whole text comes back.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

constexpr const char* kPoint = "A100 51 32 19.85593 19 36  3.24319\n";
// The summary of a task that computed the one record of its input.
std::string OnePointSummary(int task, const char* input, const char* result) {
  // The wording fits exactly one input line with one computed record; other counts take other
  // Polish forms, such as "2 wiersze".
  return "zadanie " + std::to_string(task) + " (" + input + " -> " + result +
         "): 1 wiersz: 1 obliczony, 0 błędnych rekordów, 0 poza obszarem, 0 pustych\n";
}
const std::string kPointSummary = OnePointSummary(1, "bl", "bln");
// The constant model stores 3448200 at each node, in units of 0.00001 m, and in frame 3 the result
// is 3448200 / 100000 = 34.482. The name is right-aligned in 16 columns, and the line ends in CR
// LF.
constexpr const char* kPointResult =
    "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n";

TEST(BatchProgramTest, RefusesWrongUseWithoutTouchingTheFolder) {
  struct Case {
    std::string arguments;
    std::string message;  // the first line on standard error
  };
  // The folder has a model and data, so a refusal can come only from the arguments.
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);
  // Quoted for the shell, which also joins what follows: `f + "/bl"` becomes '<folder>'/bl, a
  // single word naming the input file.
  const std::string f = "'" + folder.path().string() + "'";
  // An option given twice is refused only when its values differ. Thread counts are tried just
  // outside both ends of 1 to 64, and as a negative number and a number with a letter after it. In
  // the last two cases a plain file stands where a folder is due, once after a good folder, which
  // must not be worked on either.
  const Case cases[] = {
      {f, " ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "},
      {"--tasks 1 " + f, " ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "},
      {"--frame 4 " + f, "tellumap_2008Z-batch: nieznany układ odniesienia: 4 (dozwolone 1, 2, 3)"},
      {"--frame=1 --tasks 1,4 " + f, "tellumap_2008Z-batch: błędna lista zadań: 1,4 (np. 1,3)"},
      {"--frame 1 --tasks '' " + f, "tellumap_2008Z-batch: błędna lista zadań:  (np. 1,3)"},
      {"--frame", "tellumap_2008Z-batch: opcja --frame wymaga wartości"},
      {"--frame 1 --bogus " + f, "tellumap_2008Z-batch: nieznana opcja: --bogus"},
      {"--frame 1 -f 2 " + f, "tellumap_2008Z-batch: sprzeczne wartości opcji --frame: 1 i 2"},
      {"-f 1 --tasks 1,3 --tasks=3 " + f, "tellumap_2008Z-batch: sprzeczne wartości opcji --tasks: 1,3 i 3"},
      {"--frame 1 --threads 0 " + f, "tellumap_2008Z-batch: błędna liczba wątków: 0 (dozwolone 1 do 64)"},
      {"--frame 1 --threads 65 " + f, "tellumap_2008Z-batch: błędna liczba wątków: 65 (dozwolone 1 do 64)"},
      {"--frame 1 --threads=-2 " + f, "tellumap_2008Z-batch: błędna liczba wątków: -2 (dozwolone 1 do 64)"},
      {"--frame 1 --threads 2x " + f, "tellumap_2008Z-batch: błędna liczba wątków: 2x (dozwolone 1 do 64)"},
      {"--frame 1 --threads 2 --threads=3 " + f,
       "tellumap_2008Z-batch: sprzeczne wartości opcji --threads: 2 i 3"},
      {"--frame 1 --csv c.csv " + f + " " + f,
       "tellumap_2008Z-batch: kilka folderów tylko bez opcji --task, --report, --csv, --geojson, --sheet, "
       "--gis, "
       "--map "
       "i --export-model"},
      {"--frame 1 " + f + " " + f + "/bl",
       "tellumap_2008Z-batch: to nie jest folder: " + (folder / "bl").string()},
      {"--frame 1 " + f + "/bl", "tellumap_2008Z-batch: to nie jest folder: " + (folder / "bl").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome outcome = RunBatch(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    // Only the first line is pinned; further lines on standard error may change freely.
    EXPECT_EQ(FirstLine(outcome.err), c.message);
    EXPECT_EQ(outcome.out, "");
  }
  // Checked once after all the cases: a single one that ran task 1 would have left this file.
  EXPECT_FALSE(std::filesystem::exists(folder / "bln"));
}

TEST(BatchProgramTest, HelpAndVersion) {
  Outcome help = RunBatch("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(FirstLine(help.out), "Użycie: tellumap_2008Z-batch --frame 1|2|3 [--tasks LISTA] [FOLDER...]");
  EXPECT_NE(help.out.find("$ tellumap_2008Z-batch --frame 1 --tasks 1 /pomiary/obiekt7"), std::string::npos);
  EXPECT_EQ(help.err, "");

  for (const char* option : {"--version", "-V", "-v"}) {
    Outcome version = RunBatch(option);
    EXPECT_EQ(version.status, 0) << option;
    // rfind with position 0 can match only at the start, so this is a prefix test. It pins the
    // major number 2 and leaves the rest open.
    EXPECT_EQ(FirstLine(version.out).rfind("tellumap_2008Z-batch 2.", 0), 0u)
        << option << ": " << version.out;
  }
}

TEST(BatchProgramTest, ExitStatusTellsHowTheRunEnded) {
  // What the folder holds before the run; each value but the first two removes or spoils one
  // thing.
  enum Setup { kFullRun, kTaskNotChosen, kResultIsAFolder, kNoModel, kShortModel, kNoInput };
  struct Case {
    Setup setup;
    std::string arguments;
    int status;
    std::string out;  // "@" stands for the folder
  };
  const std::string kModelHint =
      "  wskazówka: model z innego miejsca podaje opcja --model PLIK albo zmienna ORTAVA_MODEL\n";
  // The second case repeats options with equal meaning: `1,3` and `3,1` are the same tasks, so
  // nothing conflicts, and task 3 without its input is passed over while the status stays 0. With
  // `--tasks 2,3` the only input, `bl`, belongs to a task not chosen, hence status 4.
  const Case cases[] = {
      {kFullRun, "--frame 3", 0, "@/bl->@/bln\n koniec obliczeń \n" + kPointSummary},
      {kFullRun, "--frame 3 -f 3 --tasks 1,3 --tasks 3,1", 0,
       "@/bl->@/bln\n koniec obliczeń \n" + kPointSummary},
      {kTaskNotChosen, "-f 3 --tasks 2,3", 4,
       " koniec obliczeń \n*** Nie wykonano żadnego zadania; szukano plików danych: @/blh_e, @/blh_n\n"},
      {kResultIsAFolder, "--frame 3", 1,
       "*** Nie można utworzyć pliku: @/bln (to jest folder)\n@/blh_e->@/blh_n.1\n koniec obliczeń \n" +
           OnePointSummary(2, "blh_e", "blh_n.1")},
      {kNoModel, "--frame 1", 3,
       "*** Brak pliku: tellumap_2008Z.bin\n  szukano: @/tellumap_2008Z.bin\n" + kModelHint},
      {kShortModel, "--frame 1", 3,
       "*** Plik @/tellumap_2008Z.bin jest niekompletny: zawiera 3 z 962001 wartości modelu\n"},
      {kNoInput, "--frame 2", 4,
       "*** Brak zbioru danych \n  szukano w @: bl, blh_e albo blh_n (wielkość liter bez znaczenia)\n  "
       "wskazówka: plik o innej nazwie czyta opcja --task N --input PLIK --output PLIK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " / setup " + std::to_string(c.setup));
    TemporaryFolder folder;
    if (c.setup == kShortModel) {
      // Twelve bytes are three values of four bytes, which is the "3 z 962001" of the message; a
      // whole model has 801 x 1201 = 962001 values.
      WriteFile(folder / "tellumap_2008Z.bin", std::string(12, '\0'));
    } else if (c.setup != kNoModel) {
      WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    }
    if (c.setup != kNoInput) WriteFile(folder / "bl", kPoint);
    // A folder named `bln` blocks the result of task 1. The input for task 2 shows that the run
    // goes on to the next task and still ends with status 1.
    if (c.setup == kResultIsAFolder) {
      std::filesystem::create_directory(folder / "bln");
      WriteFile(folder / "blh_e", "A100 51 32 19.85593 19 36  3.24319 180\n");
    }
    std::string expected = c.out;
    // Each round searches from the start again, so the loop ends only because the folder's path
    // holds no '@' itself.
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

  // From `sub`, the path `../sub/..` leads back to the folder itself; the notices must show it
  // without the dots.
  Outcome outcome = RunBatch("--frame 3 ../sub/..", folder / "sub");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, (folder / "bl").string() + "->" + (folder / "bln").string() +
                             "\n koniec obliczeń \n" + kPointSummary);
}

TEST(BatchProgramTest, WithoutAFolderWorksInTheProgramsOwnFolder) {
  TemporaryFolder programFolder, currentFolder;
  // The program is copied so that its own folder differs from the current one and can hold a model
  // and data.
  std::filesystem::copy_file(BATCH_PROGRAM, programFolder / "tellumap_2008Z-batch");
  WriteConstantModel(programFolder / "tellumap_2008Z.bin", 3448200);
  WriteFile(programFolder / "bl", kPoint);
  WriteFile(currentFolder / "bl", kPoint);  // never read: the current folder does not count

  // Both folders have a `bl`, so the notices and the place of `bln` tell which one was used.
  Outcome outcome =
      RunBatch("--frame 3", currentFolder.path(), (programFolder / "tellumap_2008Z-batch").string());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, (programFolder / "bl").string() + "->" + (programFolder / "bln").string() +
                             "\n koniec obliczeń \n" + kPointSummary);
  EXPECT_EQ(ReadFile(programFolder / "bln"), kPointResult);
  EXPECT_FALSE(std::filesystem::exists(currentFolder / "bln"));
}

// A folder with the model, one point in `bl` and one in `blh_n`, and old
// results of both tasks.
struct TwoTaskFolder {
  TwoTaskFolder() {
    WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    WriteFile(folder / "bl", kPoint);
    WriteFile(folder / "blh_n", "A100 51 32 19.85593 19 36  3.24319 1\n");
    // Text that no run writes, so a test can see whether a result was replaced.
    WriteFile(folder / "bln", "old\r\n");
    WriteFile(folder / "blh_e.1", "old\r\n");
  }
  std::string Path(std::string_view name) const { return (folder / name).string(); }
  // All that a frame 3 run prints: a notice for each task in order, the end message, then the
  // summaries.
  std::string Notices() const {
    return Path("bl") + "->" + Path("bln") + "\n" + Path("blh_n") + "->" + Path("blh_e.1") +
           "\n koniec obliczeń \n" + kPointSummary + OnePointSummary(3, "blh_n", "blh_e.1");
  }
  // Holds for frame 3 only. Task 3 adds the model's value to the height in `blh_n`: 1 + 34.482 =
  // 35.482.
  void ExpectCompleteResults() const {
    EXPECT_EQ(ReadFile(folder / "bln"), kPointResult);
    EXPECT_EQ(ReadFile(folder / "blh_e.1"),
              "            A100 51 32 19.85593 19 36  3.24319   35.482  ETRF-2000 ep.2011 \r\n");
  }

  TemporaryFolder folder;
};

TEST(BatchProgramTest, ABrokenPipeIsReportedAndTheTasksStillComplete) {
  TwoTaskFolder world;
  TemporaryFolder capture;
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);  // the reader is gone before the first line
  int err = ::open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(err, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These run in the child only: its standard output becomes the pipe without a reader, its
  // standard error the capture file.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  // A named string, because argv points into its buffer, which must live until the spawn.
  std::string folder = world.folder.path().string();
  std::vector<char*> argv{const_cast<char*>(BATCH_PROGRAM), const_cast<char*>("--frame"),
                          const_cast<char*>("3"), folder.data(), nullptr};
  pid_t child;
  ASSERT_EQ(posix_spawn(&child, BATCH_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  ::close(err);
  int raw = 0;
  ASSERT_EQ(::waitpid(child, &raw, 0), child);

  // A program killed by SIGPIPE would give -1 here; status 1 shows that it outlived the failed
  // write.
  EXPECT_EQ(ExitStatus(raw), 1);
  // The notices that standard output could not take appear on standard error, followed by the
  // reason.
  EXPECT_EQ(ReadFile(capture / "err"),
            world.Notices() + "tellumap_2008Z-batch: błąd zapisu na standardowe wyjście\n");
  world.ExpectCompleteResults();
}

TEST(BatchProgramTest, ClosedStandardDescriptorsNeverBecomeDataFiles) {
  // open() returns the lowest free descriptor, so with 0, 1 or 2 closed a data file could take
  // that number and receive the notices printed there. The second variant closes standard error as
  // well.
  for (const char* redirections : {"<&- >&- 2>/dev/null", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(redirections);
    TwoTaskFolder world;
    std::string command = std::string("exec '") + BATCH_PROGRAM + "' --frame 3 '" +
                          world.folder.path().string() + "' " + redirections;
    EXPECT_EQ(ExitStatus(std::system(command.c_str())), 0);
    world.ExpectCompleteResults();
  }
}

TEST(BatchProgramTest, TwoRunsAtOnceLeaveEachResultWhollyOneRunsOwn) {
  // The one-line results of each frame, from runs one after the other.
  std::string lineOfFrame[3];
  // Fills the entries by frame number, as the reference for the runs at once.
  for (int frame : {1, 2}) {
    TemporaryFolder folder;
    WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    WriteFile(folder / "bl", kPoint);
    ASSERT_EQ(RunBatch("--frame " + std::to_string(frame) + " '" + folder.path().string() + "'").status, 0);
    lineOfFrame[frame] = ReadFile(folder / "bln");
  }
  // If both frames gave the same line, the last check could not tell the runs apart.
  ASSERT_NE(lineOfFrame[1], lineOfFrame[2]);

  constexpr int kLines = 100000;  // long enough for the two runs to overlap
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", Repeated(kPoint, kLines));
  const std::string run =
      std::string("'") + BATCH_PROGRAM + "' --tasks 1 '" + folder.path().string() + "' >/dev/null";
  // Each run is waited for by its own process id, since a bare `wait` would lose the statuses. The
  // sum is 0 only if both are 0; 1 and 4 would give 1 * 16 + 4 = 20.
  const std::string both = run + " --frame 1 & one=$!; " + run + " --frame 2 & two=$!; " +
                           "wait $one; a=$?; wait $two; b=$?; exit $((a * 16 + b))";
  EXPECT_EQ(ExitStatus(std::system(both.c_str())), 0);

  const std::string bln = ReadFile(folder / "bln");
  // Whichever run finishes last may win, but lines of both frames in one file, or a missing line,
  // match neither side.
  EXPECT_TRUE(bln == Repeated(lineOfFrame[1], kLines) || bln == Repeated(lineOfFrame[2], kLines))
      << bln.size() << " bytes, starting " << bln.substr(0, 160);
  // A fourth entry would be a temporary file left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);  // model, bl, bln
}

TEST(BatchProgramTest, ExhaustedMemoryLeavesTheOldResults) {
  TwoTaskFolder world;
  // A faulty line far longer than the memory that the run may take.
  WriteFile(world.folder / "bl", std::string(kPoint) + "B 51.0 " + std::string(48 << 20, 'X') + "\n");
  // The limit is in KiB: 40960 is 40 MiB, less than the line of 48 MiB written above.
  Outcome outcome =
      RunBatch("--frame 3 '" + world.folder.path().string() + "'", "/", BATCH_PROGRAM, "ulimit -v 40960");
  EXPECT_EQ(outcome.status, 1);
  // The run stops inside task 1: there is no notice for task 3 and no end message.
  EXPECT_EQ(outcome.out, world.Path("bl") + "->" + world.Path("bln") + "\n*** Brak pamięci\n");
  EXPECT_EQ(ReadFile(world.folder / "bln"), "old\r\n");
  EXPECT_EQ(ReadFile(world.folder / "blh_e.1"), "old\r\n");
  // The model, two inputs and two old results, with no part of a new file beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world.folder.path()), {}), 5);
}

// Under a limit on the address space that the run's few tens of MiB fit in
// many times over, sixteen computing threads and a GeoJSON layer still finish.
TEST(BatchProgramTest, ALimitedAddressSpaceIsNoShortageOfMemory) {
  TwoTaskFolder world;
  std::string points;
  for (int i = 0; i < 200000; ++i) points += kPoint;
  WriteFile(world.folder / "bl", points);
  Outcome outcome = RunBatch("--frame 3 --tasks 1 --threads 16 --geojson '" + world.Path("p.geojson") +
                                 "' '" + world.folder.path().string() + "'",
                             "/", BATCH_PROGRAM, "ulimit -v 1048576");
  // The limit of 1048576 KiB is 1 GiB of address space, where memory that threads reserve counts
  // even if it is never touched.
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(ReadFile(world.folder / "bln"), Repeated(kPointResult, 200000));
}

}  // namespace
}  // namespace ortava
