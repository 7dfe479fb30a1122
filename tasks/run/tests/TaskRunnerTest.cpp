/*
 * Runs TaskRunner over whole temporary folders and checks what a user would see: the RunEnd
 * returned, the row of service calls and the files left behind. The inputs bl, blh_e and blh_n
 * lead to the results bln, blh_n.1 and blh_e.1, as tasks 1, 2 and 3. A good run loads the model,
 * opens the results of all its tasks, then announces and computes one task after another and
 * closes with the final notice. Most checks compare the full row of calls, so a message added,
 * dropped or moved fails them. The last tests repeat a run with a commit thread or more threads
 * and expect equal output.
 */
#include "tasks/run/TaskRunner.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GeoidGrid.h"
#include "tasks/run/CommitThread.h"
#include "tasks/run/SlipWarnings.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

using test_support::FolderSnapshot;
using test_support::ReadFile;
using test_support::RecordingServices;
using test_support::TemporaryFolder;
using test_support::WriteConstantModel;
using test_support::WriteFile;
using Calls = std::vector<std::string>;

// The spaces around the words belong to the text and are compared. It comes once a run has a model
// and some input data, even if no task ran; a run that ends for want of either does not show it.
constexpr const char* kFinalNotice = "notice:  koniec obliczeń ";

// The help text's four points; on a grid of 3448200 everywhere N' is 34.482 m in frame 3.
constexpr const char* kHelpPoints =
    "A100 51 32 19.85593 19 36  3.24319\n"
    "A101 51 32 13.75670 19 36  4.91254\n"
    "A102 51 33  3.42279 19 36 23.41994\n"
    "A103 51 33 16.39394 19 36 24.82069\n";

// Gives each test a folder and a recorder of its own. The recorder gathers calls over all runs of
// a test, so tests that compare the calls of several runs make a new recorder for each.
class TaskRunnerTest : public ::testing::Test {
 protected:
  // Fills the whole grid with one value, in units of 0.01 mm: 3448200 stands for 34.482 m. Any
  // point inside the area then gets the same height, and expected results can be worked out by
  // hand.
  void WriteModel(std::int32_t value = 3448200) { WriteConstantModel(folder / "tellumap_2008Z.bin", value); }
  // The default frame is the one whose shift comes out as 0.000, so the model's value reaches the
  // results unchanged. The number of threads is left at its default.
  RunEnd Run(FrameOption frame = FrameOption::Etrf2000) {
    ComputationSettings settings;
    settings.folder = folder.path();
    settings.frame = frame;
    return TaskRunner(settings, services);
  }
  std::string Path(std::string_view name) const { return (folder / name).string(); }
  // The notice that announces a task, with full paths and with the names spelled as they are in
  // the folder.
  std::string TaskNotice(std::string_view input, std::string_view result) const {
    return "notice: " + Path(input) + "->" + Path(result);
  }

  TemporaryFolder folder;
  RecordingServices services;
};

// A folder that bears the model's name counts as no model. In both rounds the run ends before the
// load: its one call is the message, with no "load" or "close", and the inputs are not mentioned.
TEST_F(TaskRunnerTest, MissingModelTouchesNothing) {
  for (bool folderInItsPlace : {false, true}) {
    SCOPED_TRACE(folderInItsPlace ? "a folder named like the model" : "no model");
    TemporaryFolder other;
    if (folderInItsPlace) std::filesystem::create_directory(other / "tellumap_2008Z.bin");
    WriteFile(other / "bl", kHelpPoints);
    WriteFile(other / "bln", "old result\r\n");
    // Taken when the setup is complete, with the old bln in it, so the comparison after the run
    // shows a result emptied or a new file made.
    auto before = FolderSnapshot(other.path());
    RecordingServices recorder;

    EXPECT_EQ(TaskRunner({other.path(), FrameOption::Etrf89PL}, recorder), RunEnd::ModelMissing);
    // This message gives the bare name of the model, while the one for a model too short gives its
    // path.
    EXPECT_EQ(recorder.calls, Calls{"information: *** Brak pliku: tellumap_2008Z.bin"});
    EXPECT_EQ(FolderSnapshot(other.path()), before);
  }
}

// A model has 962001 values, and one with fewer is refused with ModelRefused, not ModelMissing.
// The message counts whole values: 962000 values and 3 more bytes are still 962000, as the 3 bytes
// do not make up another value.
TEST_F(TaskRunnerTest, ShortModelIsRefusedBeforeTheGaugeMoves) {
  struct Case {
    std::size_t values;
    std::size_t extraBytes;
    const char* message;
  };
  const Case cases[] = {
      {12345, 0, " jest niekompletny: zawiera 12345 z 962001 wartości modelu"},
      {962000, 3, " jest niekompletny: zawiera 962000 z 962001 wartości modelu"},
      {0, 0, " jest niekompletny: zawiera 0 z 962001 wartości modelu"},
  };
  WriteFile(folder / "bl", kHelpPoints);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    test_support::WriteModelFile(
        folder / "tellumap_2008Z.bin", [](int, int) { return 3000000; }, c.values);
    if (c.extraBytes) {
      std::string model = ReadFile(folder / "tellumap_2008Z.bin");
      WriteFile(folder / "tellumap_2008Z.bin", model + std::string(c.extraBytes, '\x01'));
    }
    // Taken anew in each round, since the model file differs from case to case.
    auto before = FolderSnapshot(folder.path());
    RecordingServices recorder;
    EXPECT_EQ(TaskRunner({folder.path(), FrameOption::Etrf89PL}, recorder), RunEnd::ModelRefused);
    // The message names the model file by its path.
    EXPECT_EQ(recorder.calls,
              Calls{"information: *** Plik " + (folder / "tellumap_2008Z.bin").string() + c.message});
    // No step and no "load" among the calls: the length is judged before any value is loaded, so
    // the user never sees a gauge that stops halfway.
    EXPECT_EQ(recorder.steps, 0u);
    EXPECT_EQ(FolderSnapshot(folder.path()), before);
  }
}

// The missing data are told only after the model is loaded and the loading window closed. A folder
// named bl gets a message of its own first, and the run then ends as if there were no input.
TEST_F(TaskRunnerTest, NoInputDataAfterTheLoad) {
  WriteModel();
  WriteFile(folder / "deltah.gps", "");              // one of the pair is not enough
  std::filesystem::create_directory(folder / "bl");  // a folder is no input
  auto before = FolderSnapshot(folder.path());

  EXPECT_EQ(Run(), RunEnd::NoInputData);
  // The folder is named, with why it is no input.
  EXPECT_EQ(services.calls, (Calls{"load", "close",
                                   "information: *** Nie można odczytać pliku: " + (folder / "bl").string() +
                                       " (to nie jest zwykły plik)",
                                   "information: *** Brak zbioru danych "}));
  // One step for each grid value. The recorder notes a row of steps as a single "load", so the
  // number has to be checked apart.
  EXPECT_EQ(services.steps, 962001u);
  EXPECT_EQ(FolderSnapshot(folder.path()), before);
}

// Both files of the pair together count as input data, so the end is NoTaskRan and not
// NoInputData, although they start none of the three tasks. No "enabled" is asked, and the final
// notice still comes.
TEST_F(TaskRunnerTest, GpsPairAloneRunsNoTask) {
  WriteModel();
  WriteFile(folder / "deltah.gps", "x");
  WriteFile(folder / "BLH.GRS", "y");

  EXPECT_EQ(Run(), RunEnd::NoTaskRan);
  EXPECT_EQ(services.calls, (Calls{"load", "close", kFinalNotice}));
}

// The user interface is asked about a task only when its input is there, hence "enabled 1" alone.
// The answer no means no mark, no notice for the task and no touch to its result.
TEST_F(TaskRunnerTest, UntickedTaskLeavesItsResultAlone) {
  WriteModel();
  WriteFile(folder / "bl", kHelpPoints);
  WriteFile(folder / "bln", "old result\r\n");
  services.enabled = {false, true, true};

  EXPECT_EQ(Run(), RunEnd::NoTaskRan);
  EXPECT_EQ(services.calls, (Calls{"load", "close", "enabled 1", kFinalNotice}));
  EXPECT_EQ(ReadFile(folder / "bln"), "old result\r\n");
}

// All questions and marks come before the first task's notice, so every result is opened before
// anything is computed. Task 2 is asked about but unticked: it gets no mark and no notice.
TEST_F(TaskRunnerTest, OpensEveryTaskBeforeTheFirstAndAnnouncesEach) {
  WriteModel();
  for (const char* input : {"bl", "blh_e", "blh_n"}) WriteFile(folder / input, "");
  WriteFile(folder / "blh_n.1", "kept\r\n");
  services.enabled = {true, false, true};

  EXPECT_EQ(Run(), RunEnd::Completed);
  EXPECT_EQ(services.calls, (Calls{"load", "close", "enabled 1", "mark 1", "enabled 2", "enabled 3", "mark 3",
                                   TaskNotice("bl", "bln"), TaskNotice("blh_n", "blh_e.1"), kFinalNotice}));
  // An empty input gives an empty result; the unticked task's result is kept.
  EXPECT_EQ(ReadFile(folder / "bln"), "");
  EXPECT_EQ(ReadFile(folder / "blh_e.1"), "");
  EXPECT_EQ(ReadFile(folder / "blh_n.1"), "kept\r\n");
}

// Puts every kind of line through the tasks in one run. With N' of 34.482 m, task 1 writes N'
// itself, task 2 takes it from the height (180 - 34.482 = 145.518) and task 3 adds it (145.518 +
// 34.482 = 180.000). Faulty lines are copied and points outside reported in their places among the
// results.
TEST_F(TaskRunnerTest, WritesEveryKindOfLineOfTheThreeTasks) {
  WriteModel();
  WriteFile(folder / "bl", std::string(kHelpPoints) +
                               "A104\t51.0 32 19.85593 19 36 3.24319 stone\r\n"  // faulty: copied as read
                               "0 51 32 19.85593 19 36 3.24319\n"                // skipped
                               "\n"
                               "ONLYNAME\n"
                               "OUT1 60 0 0 19 0 0\n"
                               "ABCDEFGHIJKLMNOPQRST 52 0 0 19 0 0\n"
                               "\xA3"
                               "AD 52 0 0.5 19 0 0");  // Windows-1250 name, no line end
  // The second line is good for bl but faulty here, as this task needs a height. The last height
  // is below zero: -10.5 - 34.482 gives -44.982.
  WriteFile(folder / "blh_e",
            "A100 51 32 19.85593 19 36  3.24319 180\n"
            "A101 51 32 13.75670 19 36  4.91254\n"
            "ABCDEFGHIJKLMNOPQRST 60 0 0 19 0 0 100\n"
            "A102 51 33  3.42279 19 36 23.41994 -10.5\n");
  // Here "x" is no height and makes its line faulty, while "1e4" is read as 10000. The last line
  // has no line end, yet its result gets one.
  WriteFile(folder / "blh_n",
            "A103 51 33 16.39394 19 36 24.82069 145.518\r\n"
            "A100 51 32 19.85593 19 36 3.24319 x\r\n"
            "OUT3 47 0 0 19 0 0 1\r\n"
            "A101 51 32 13.75670 19 36  4.91254 1e4");

  // Faulty lines and points outside the area are written into the results and leave the end at
  // Completed.
  EXPECT_EQ(Run(FrameOption::Etrf2000), RunEnd::Completed);
  // The line named 0 and the height of 10 km are computed as ever, and told after the run.
  EXPECT_EQ(services.calls,
            (Calls{"load", "close", "enabled 1", "mark 1", "enabled 2", "mark 2", "enabled 3", "mark 3",
                   TaskNotice("bl", "bln"), TaskNotice("blh_e", "blh_n.1"), TaskNotice("blh_n", "blh_e.1"),
                   kFinalNotice,
                   "notice: *** Rekordy do sprawdzenia\n" + (folder / "bl").string() + ": " +
                       std::string(SlipDescription(Slip::NamedZero)) + ": 1, pierwszy w wierszu 6\n" +
                       (folder / "blh_n").string() + ": " +
                       std::string(SlipDescription(Slip::ImplausibleHeight)) + ": 1, pierwszy w wierszu 4"}));

  // Names are set to the right in 16 bytes or cut to 16, but stand unpadded before the message for
  // a point outside, which ends in the number of the task. The line named 0, the empty one and
  // ONLYNAME leave no trace. The Polish letters are Windows-1250 bytes here, unlike the UTF-8 of
  // the notices.
  EXPECT_EQ(ReadFile(folder / "bln"),
            "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n"
            "            A101 51 32 13.75670 19 36  4.91254  34.482  ETRF-2000 ep.2011 \r\n"
            "            A102 51 33  3.42279 19 36 23.41994  34.482  ETRF-2000 ep.2011 \r\n"
            "            A103 51 33 16.39394 19 36 24.82069  34.482  ETRF-2000 ep.2011 \r\n"
            "*** B\xB3\xEA"
            "dny rekord: A104\t51.0 32 19.85593 19 36 3.24319 stone\r\n"
            "OUT1 *** punkt poza obszarem dopuszczalnym (1)\r\n"
            "ABCDEFGHIJKLMNOP 52  0  0.00000 19  0  0.00000  34.482  ETRF-2000 ep.2011 \r\n"
            "             \xA3"
            "AD 52  0  0.50000 19  0  0.00000  34.482  ETRF-2000 ep.2011 \r\n");
  // The word for a faulty record has a plain "e" here and in blh_e.1 but the byte \xEA in bln. The
  // comparison is by bytes, so the texts cannot be shared between the files.
  EXPECT_EQ(
      ReadFile(folder / "blh_n.1"),
      "            A100 51 32 19.85593 19 36  3.24319  145.518  KRONSTADT-86 z  ETRF-2000 ep.2011 \r\n"
      "*** B\xB3"
      "edny rekord: A101 51 32 13.75670 19 36  4.91254\r\n"
      "ABCDEFGHIJKLMNOP *** punkt poza obszarem dopuszczalnym (2)\r\n"
      "            A102 51 33  3.42279 19 36 23.41994  -44.982  KRONSTADT-86 z  ETRF-2000 ep.2011 \r\n");
  // The last height, 10034.482, is wider than its column and moves the rest of the line one place
  // to the right instead of being cut.
  EXPECT_EQ(ReadFile(folder / "blh_e.1"),
            "            A103 51 33 16.39394 19 36 24.82069  180.000  ETRF-2000 ep.2011 \r\n"
            "*** B\xB3"
            "edny rekord: A100 51 32 19.85593 19 36 3.24319 x\r\n"
            "OUT3 *** punkt poza obszarem dopuszczalnym (3)\r\n"
            "            A101 51 32 13.75670 19 36  4.91254 10034.482  ETRF-2000 ep.2011 \r\n");
}

TEST_F(TaskRunnerTest, LatitudeAndLongitudeReachTheGridInTheirPlaces) {
  // N grows by 0.01 m a row and 0.0001 m a column: swapped angles would fall outside.
  test_support::WriteModelFile(folder / "tellumap_2008Z.bin",
                               [](int row, int column) { return 3000000 + 1000 * row + 10 * column; });
  // Rows start at latitude 48 and columns at longitude 13, both 0.01 degree apart. P1 is at row
  // 400 and column 600: 30 + 4.00 + 0.06 = 34.060. P2 is at row 200 and column 700, which gives
  // 32.070, and P3 at row 50 and column 0, which gives 30.500.
  WriteFile(folder / "bl", "P1 52 0 0 19 0 0\nP2 50 0 0 20 0 0\nP3 48 30 0 13 0 0\n");

  // Without a gauge to move the model is mapped, not loaded step by step.
  for (const bool gauge : {true, false}) {
    SCOPED_TRACE(gauge ? "loaded" : "mapped");
    RecordingServices recorder;
    recorder.showsLoadProgress = gauge;
    EXPECT_EQ(TaskRunner({folder.path(), FrameOption::Etrf2000}, recorder), RunEnd::Completed);
    // The number of steps tells which way the model was read: one for each value when loaded, none
    // when mapped. The results below must be the same either way.
    EXPECT_EQ(recorder.steps, gauge ? kGridValues : 0u);
    EXPECT_EQ(ReadFile(folder / "bln"),
              "              P1 52  0  0.00000 19  0  0.00000  34.060  ETRF-2000 ep.2011 \r\n"
              "              P2 50  0  0.00000 20  0  0.00000  32.070  ETRF-2000 ep.2011 \r\n"
              "              P3 48 30  0.00000 13  0  0.00000  30.500  ETRF-2000 ep.2011 \r\n");
  }
}

// The shift depends on the frame and on the place, so each frame is tried at a point inside and at
// two opposite corners of the area, which also shows that the corners belong to it. For P1 the 30
// m of the model become 30.074, 30.023 and 30.000. The label's trailing space, present for
// Etrf2000 alone, is part of the line.
TEST_F(TaskRunnerTest, AdjustsToTheChosenFrame) {
  struct Case {
    FrameOption frame;
    const char* bln;
  };
  // N = 30 m everywhere; the shift of each frame at three points of the area.
  const Case cases[] = {
      {FrameOption::Etrf89PL,
       "              P1 52  0  0.00000 19  0  0.00000  30.074  ETRF-89(PL)\r\n"
       "              P2 48  0  0.00000 13  0  0.00000  30.076  ETRF-89(PL)\r\n"
       "              P3 56  0  0.00000 25  0  0.00000  30.066  ETRF-89(PL)\r\n"},
      {FrameOption::Etrf2005,
       "              P1 52  0  0.00000 19  0  0.00000  30.023  ETRF-2005 ep.2008.13\r\n"
       "              P2 48  0  0.00000 13  0  0.00000  30.019  ETRF-2005 ep.2008.13\r\n"
       "              P3 56  0  0.00000 25  0  0.00000  30.027  ETRF-2005 ep.2008.13\r\n"},
      {FrameOption::Etrf2000,
       "              P1 52  0  0.00000 19  0  0.00000  30.000  ETRF-2000 ep.2011 \r\n"
       "              P2 48  0  0.00000 13  0  0.00000  30.000  ETRF-2000 ep.2011 \r\n"
       "              P3 56  0  0.00000 25  0  0.00000  30.000  ETRF-2000 ep.2011 \r\n"},
  };
  WriteModel(3000000);
  WriteFile(folder / "bl", "P1 52 0 0 19 0 0\nP2 48 0 0 13 0 0\nP3 56 0 0 25 0 0\n");
  // Model and input serve all three runs; each run replaces the bln of the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.frame));
    EXPECT_EQ(Run(c.frame), RunEnd::Completed);
    EXPECT_EQ(ReadFile(folder / "bln"), c.bln);
  }
}

// Each task tells its progress from 0 up to the size of its input, both ends included. There is no
// blh_e, so the row goes straight from task 1 to task 3.
TEST_F(TaskRunnerTest, TellsTheProgressOfEachTaskByBytesRead) {
  WriteModel();
  std::string points;
  for (int i = 0; i < 5000; ++i) points += kHelpPoints;  // several progress steps
  WriteFile(folder / "bl", points);
  const std::string oneHeight = "A100 51 32 19.85593 19 36  3.24319 1\n";
  WriteFile(folder / "blh_n", oneHeight);
  const std::uint64_t blSize = points.size(), blhNSize = oneHeight.size();

  EXPECT_EQ(Run(), RunEnd::Completed);
  using Progress = RecordingServices::Progress;
  // Two calls for each of the two tasks are the least there can be. The indexes from the end below
  // need them.
  ASSERT_GE(services.progress.size(), 4u);
  EXPECT_EQ(services.progress.front(), (Progress{1, 0, blSize}));
  // Task 3 has a single short line and tells just its start and its end, so the last call of task
  // 1 is third from the end.
  EXPECT_EQ(services.progress.end()[-3], (Progress{1, blSize, blSize}));
  EXPECT_EQ(services.progress.end()[-2], (Progress{3, 0, blhNSize}));
  EXPECT_EQ(services.progress.back(), (Progress{3, blhNSize, blhNSize}));
  // Covers the calls of task 1 after its first. The bytes read must rise strictly, so the same
  // amount told twice fails as well.
  for (std::size_t i = 1; i + 2 < services.progress.size(); ++i) {
    EXPECT_EQ(services.progress[i].task, 1);
    EXPECT_LT(services.progress[i - 1].read, services.progress[i].read);
  }
}

// Inputs are found and an old result is replaced under the spelling they have in the folder, and
// the notices show that spelling. A result that did not exist before, blh_n.1, gets its name in
// small letters.
TEST_F(TaskRunnerTest, NamesMatchWithoutRegardToCase) {
  WriteModel();
  WriteFile(folder / "BL", "A100 51 32 19.85593 19 36  3.24319\n");
  WriteFile(folder / "BLN", "old result\r\n");
  WriteFile(folder / "Blh_E", "A100 51 32 19.85593 19 36  3.24319 180\n");

  EXPECT_EQ(Run(), RunEnd::Completed);
  EXPECT_EQ(services.calls, (Calls{"load", "close", "enabled 1", "mark 1", "enabled 2", "mark 2",
                                   TaskNotice("BL", "BLN"), TaskNotice("Blh_E", "blh_n.1"), kFinalNotice}));
  EXPECT_EQ(ReadFile(folder / "BLN"),
            "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n");
  // A second result beside BLN would leave the user with an old file and a new one.
  EXPECT_FALSE(std::filesystem::exists(folder / "bln"));
}

// File-system faults: each is reported, its task stops, the others still run.
TEST_F(TaskRunnerTest, ReportsAResultThatCannotBeCreated) {
  WriteModel();
  WriteFile(folder / "bl", kHelpPoints);
  WriteFile(folder / "blh_n", "A100 51 32 19.85593 19 36  3.24319 1\n");
  // A folder in the place of the result cannot be replaced by a file, so opening the result fails.
  std::filesystem::create_directory(folder / "bln");

  EXPECT_EQ(Run(), RunEnd::CompletedWithFaults);
  // The fault is told while the results are being opened, right after the question for its task:
  // there is no "mark 1" and no notice for bl. Task 3 goes on, and its height is 1 + 34.482 =
  // 35.482.
  EXPECT_EQ(services.calls,
            (Calls{"load", "close", "enabled 1",
                   "information: *** Nie można utworzyć pliku: " + Path("bln") + " (to jest folder)",
                   "enabled 3", "mark 3", TaskNotice("blh_n", "blh_e.1"), kFinalNotice}));
  EXPECT_EQ(ReadFile(folder / "blh_e.1"),
            "            A100 51 32 19.85593 19 36  3.24319   35.482  ETRF-2000 ep.2011 \r\n");
}

// A single line waits in the buffer and fails at the end of the task, while 5000 lines fail during
// the computation. The user must be told the same in both cases, and once only.
TEST_F(TaskRunnerTest, ReportsAFailingWriteWhetherAtTheEndOrMidway) {
  for (std::size_t repeats : {1u, 5000u}) {  // one line; far more than one buffer full
    SCOPED_TRACE(repeats);
    TemporaryFolder world;
    WriteConstantModel(world / "tellumap_2008Z.bin", 3448200);
    std::string points;
    for (std::size_t i = 0; i < repeats; ++i) points += "A100 51 32 19.85593 19 36  3.24319\n";
    WriteFile(world / "bl", points);
    WriteFile(world / "blh_e", "A100 51 32 19.85593 19 36  3.24319 180\n");
    // The device can be opened but refuses every write for want of space, so task 1 is marked and
    // announced before its fault is told.
    std::filesystem::create_symlink("/dev/full", world / "bln");
    RecordingServices recorder;

    EXPECT_EQ(TaskRunner({world.path(), FrameOption::Etrf2000}, recorder), RunEnd::CompletedWithFaults);
    std::string bln = (world / "bln").string(), input = (world / "bl").string();
    std::string blhE = (world / "blh_e").string(), blhN1 = (world / "blh_n.1").string();
    EXPECT_EQ(
        recorder.calls,
        (Calls{"load", "close", "enabled 1", "mark 1", "enabled 2", "mark 2", "notice: " + input + "->" + bln,
               "information: *** Błąd zapisu pliku: " + bln + " (brak miejsca na dysku)",
               "notice: " + blhE + "->" + blhN1, kFinalNotice}));
    EXPECT_EQ(
        ReadFile(world / "blh_n.1"),
        "            A100 51 32 19.85593 19 36  3.24319  145.518  KRONSTADT-86 z  ETRF-2000 ep.2011 \r\n");
  }
}

TEST_F(TaskRunnerTest, ReportsAnInputThatCannotBeRead) {
  WriteModel();
  // The link can be opened, so the task is marked and announced first; the fault shows at the
  // first read.
  std::filesystem::create_symlink("/proc/self/mem", folder / "bl");  // a regular file whose reads fail
  WriteFile(folder / "bln", "old result\r\n");
  WriteFile(folder / "blh_n", "A100 51 32 19.85593 19 36  3.24319 1\n");

  EXPECT_EQ(Run(), RunEnd::CompletedWithFaults);
  EXPECT_EQ(services.calls,
            (Calls{"load", "close", "enabled 1", "mark 1", "enabled 3", "mark 3", TaskNotice("bl", "bln"),
                   "information: *** Nie można odczytać pliku: " + Path("bl") + " (błąd wejścia-wyjścia)",
                   TaskNotice("blh_n", "blh_e.1"), kFinalNotice}));
  EXPECT_EQ(ReadFile(folder / "bln"), "old result\r\n");  // an incomplete input replaces nothing
  EXPECT_EQ(ReadFile(folder / "blh_e.1"),
            "            A100 51 32 19.85593 19 36  3.24319   35.482  ETRF-2000 ep.2011 \r\n");
  // The five are the model, bl, bln, blh_n and the new blh_e.1.
  EXPECT_EQ(FolderSnapshot(folder.path()).size(), 5u);  // no temporary file left behind
}

// Everything the runner tells, progress and ends of tasks included, in one
// row; a task's progress once between other calls, as how far a task cut
// short has read when it stops depends on its threads.
class TellingServices : public RecordingServices {
 public:
  // Replaces the recorder's own version, so `progress` stays empty and the amounts read are
  // dropped. A call is added only when the last one noted is not the same: ten in a row for task 1
  // leave one "progress 1".
  void TaskProgress(int task, std::uint64_t, std::uint64_t) override {
    std::string call = "progress " + std::to_string(task);
    if (calls.empty() || calls.back() != call) calls.push_back(call);
  }
  // Puts the end of the task, and whether its result was replaced or kept, in the same row as the
  // notices, so their order is compared too.
  void TaskFinished(const FinishedTask& task) override {
    calls.push_back("finished " + std::to_string(task.task) + (task.replaced ? ": replaced" : ": kept"));
  }
};

// With a commit thread, each result is committed while the next task
// computes; what the run tells and writes is what it is when every commit
// is waited for: a failed commit is told before the next task's notice.
TEST_F(TaskRunnerTest, ACommitThreadChangesNothingThatIsToldOrWritten) {
  // Serves as the line of all three inputs. The 180 is a height for tasks 2 and 3 and a number too
  // many for task 1, so the notice about records is compared as well.
  const std::string line = "A100 51 32 19.85593 19 36  3.24319 180\n";
  struct Case {
    const char* name;
    // Called after the usual inputs and the old blh_e.1 are written, to change what the case
    // needs.
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"three tasks", [](const std::filesystem::path&) {}},
      {"the first commit fails",
       [](const std::filesystem::path& world) {
         std::filesystem::create_symlink("/dev/full", world / "bln");
       }},
      {"the second commit fails",
       [](const std::filesystem::path& world) {
         std::filesystem::create_symlink("/dev/full", world / "blh_n.1");
       }},
      {"the last commit fails",
       [](const std::filesystem::path& world) {
         // The old result is already there, and a link cannot be created over an existing entry.
         std::filesystem::remove(world / "blh_e.1");
         std::filesystem::create_symlink("/dev/full", world / "blh_e.1");
       }},
      {"the first write fails midway",
       [&line](const std::filesystem::path& world) {
         std::string many;
         for (int i = 0; i < 5000; ++i) many += line;
         WriteFile(world / "bl", many);
         std::filesystem::create_symlink("/dev/full", world / "bln");
       }},
      {"the first input cannot be read",
       [](const std::filesystem::path& world) {
         std::filesystem::remove(world / "bl");
         std::filesystem::create_symlink("/proc/self/mem", world / "bl");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entry 0 is from the run without a commit thread and entry 1 from the run with it, in the
    // order of the loop below.
    std::vector<Calls> told;
    std::vector<std::map<std::string, std::string>> written;
    for (const bool commitThread : {false, true}) {
      TemporaryFolder world;
      WriteConstantModel(world / "tellumap_2008Z.bin", 3448200);
      for (const char* input : {"bl", "blh_e", "blh_n"}) WriteFile(world / input, line);
      WriteFile(world / "blh_e.1", "old result\r\n");
      c.make(world.path());
      // Declared after the folder and therefore ended before the folder is removed. It exists in
      // both rounds, but the runner learns of it only through `settings.commits`.
      CommitThread commits;
      ComputationSettings settings{.folder = world.path(), .frame = FrameOption::Etrf2000, .threads = 2};
      if (commitThread) settings.commits = &commits;
      TellingServices recorder;
      TaskRunner(settings, recorder);
      // The same names in both worlds.
      for (std::string& call : recorder.calls) {
        // Repeats until no path is left, as a task's notice holds two of them. "WORLD" does not
        // contain the path, so the loop ends.
        for (std::size_t at; (at = call.find(world.path().string())) != std::string::npos;)
          call.replace(at, world.path().string().size(), "WORLD");
      }
      told.push_back(recorder.calls);
      written.push_back(FolderSnapshot(world.path()));
    }
    EXPECT_EQ(told[1], told[0]);
    EXPECT_EQ(written[1], written[0]);
  }
}

// A few MB in each task: the chunks are computed on the threads in whatever
// order they finish, and the files must come out the same.
TEST_F(TaskRunnerTest, LargeRandomFilesGiveTheSameResultsOnAnyNumberOfThreads) {
  // The height changes with row and column, so results written in the wrong order would differ in
  // their numbers too and not just in their names.
  test_support::WriteModelFile(folder / "tellumap_2008Z.bin",
                               [](int r, int k) { return 2800000 + 900 * r + 150 * k; });
  WriteFile(folder / "bl", test_support::RandomCoordinateFile(100000, 1));
  WriteFile(folder / "blh_e", test_support::RandomCoordinateFile(100000, 2));
  WriteFile(folder / "blh_n", test_support::RandomCoordinateFile(100000, 3));
  std::map<std::string, std::string> oneThread;
  Calls oneThreadCalls;
  // One thread has to come first: its files and calls are what the other rounds are compared with.
  for (const std::size_t threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    RecordingServices recorder;
    EXPECT_EQ(
        TaskRunner({.folder = folder.path(), .frame = FrameOption::Etrf89PL, .threads = threads}, recorder),
        RunEnd::Completed);
    std::map<std::string, std::string> files = FolderSnapshot(folder.path());
    if (threads == 1) {
      // Makes sure that the result is long enough to mean something. A missing bln would show as
      // an empty text here and fail as well.
      ASSERT_GT(files["bln"].size(), 5000000u);
      oneThread = files;
      oneThreadCalls = recorder.calls;
    } else {
      EXPECT_TRUE(files == oneThread);  // not printed: megabytes
      EXPECT_EQ(recorder.calls, oneThreadCalls);
    }
  }
}

}  // namespace
}  // namespace ortava
