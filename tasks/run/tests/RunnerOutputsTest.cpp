// What the runner tells beside the result files: every line to each further
// output in input order, and what became of the lines of each task.
#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/run/RecordOutput.h"
#include "tasks/run/ResultFile.h"
#include "tasks/run/TaskRunner.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

using test_support::TemporaryFolder;

// Rows "<task>:<status>:<line>" for every line, kept in the order received.
class RowRecorder : public RecordOutput, private RecordListener {
 public:
  std::string rows;
  std::vector<int> tasks;  // as ListenerFor was asked
  std::size_t writes = 0;

  // The object is its own listener, and AppendRecord reads the task_ set here. Rows carry the
  // right number only if the runner asks for the next task's listener after the rows of the task
  // before are made.
  const RecordListener& ListenerFor(const TaskComputation& computation) override {
    tasks.push_back(computation.task.number);
    task_ = computation.task.number;
    return *this;
  }
  void Write(std::string_view more) override {
    rows += more;
    ++writes;
  }

 private:
  // Writes only to the buffer it is given, so rows reach `rows` no earlier than the Write that
  // hands them over.
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord&) const override {
    out += std::to_string(task_) + ":" + std::to_string(int(result.status)) + ":" + std::string(line) + "\n";
  }
  int task_ = 0;
};

// The pointers are not owned: the recorders must outlive the run that gets them.
class OutputServices : public test_support::RecordingServices {
 public:
  std::vector<RecordOutput*> outputs;
  std::vector<FinishedTask> finished;
  std::vector<RecordOutput*> RecordOutputs() override { return outputs; }
  void TaskFinished(const FinishedTask& task) override { finished.push_back(task); }
};

TEST(RunnerOutputsTest, EveryLineReachesEachOutputInInputOrder) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  // Enough lines that the rows cross the size at which they are handed over.
  std::string bl, expected;
  // kinds and statuses run in step, indexed by i % 5. The last kind has no %d, so its argument is
  // ignored and the line stays empty.
  const char* const kinds[] = {"P%d 51 32 19.85593 19 36 3.24319", "P%d 54 41 13 25 16 47", "P%d 51.0",
                               "0 %d", ""};
  const int statuses[] = {int(RecordStatus::Computed), int(RecordStatus::Outside), int(RecordStatus::Faulty),
                          int(RecordStatus::Skipped), int(RecordStatus::Skipped)};
  RecordCounts counts;
  for (int i = 0; i < 5000; ++i) {
    char line[64];
    (void)std::snprintf(line, sizeof line, kinds[i % 5], i);
    bl += std::string(line) + "\n";
    expected += "1:" + std::to_string(statuses[i % 5]) + ":" + line + "\n";
    // Over 5000 lines this gives 1000 computed, 1000 outside, 1000 faulty and, from the last two
    // kinds, 2000 skipped.
    counts.Count(RecordStatus(statuses[i % 5]));
  }
  test_support::WriteFile(folder / "bl", bl);
  test_support::WriteFile(folder / "blh_e", "A 51 32 19.85593 19 36 3.24319 180\n");

  RowRecorder first, second;
  OutputServices services;
  services.outputs = {&first, &second};
  EXPECT_EQ(TaskRunner({folder.path(), FrameOption::Etrf89PL}, services), RunEnd::Completed);

  // The rows of task 2 follow all rows of task 1. The 0 is the number of the computed status.
  expected += "2:0:A 51 32 19.85593 19 36 3.24319 180\n";
  for (const RowRecorder* output : {&first, &second}) {
    EXPECT_EQ(output->rows, expected);
    EXPECT_EQ(output->tasks, (std::vector<int>{1, 2}));
    // One Write for each of the two tasks would make 2, so a third shows that rows were handed
    // over within a task.
    EXPECT_GT(output->writes, 2u);  // handed over in parts, not at the end alone
  }
  ASSERT_EQ(services.finished.size(), 2u);
  EXPECT_EQ(services.finished[0].task, 1);
  EXPECT_EQ(services.finished[0].input, folder / "bl");
  EXPECT_EQ(services.finished[0].result, folder / "bln");
  EXPECT_EQ(services.finished[0].counts, counts);
  // True although no bln existed before the run: it tells that the new result took its place.
  EXPECT_TRUE(services.finished[0].replaced);
  EXPECT_EQ(services.finished[1].counts, (RecordCounts{1, 0, 0, 0}));
}

TEST(RunnerOutputsTest, AFailedTaskIsToldAsNotReplaced) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  // A single line of more than 200000 bytes with too few fields, hence one faulty record. Its
  // failure to be written must not lose the count.
  test_support::WriteFile(folder / "bl", std::string(200000, 'x') + " 51\n");
  // /dev/full can be opened, but each write to it fails for lack of space.
  std::filesystem::create_symlink("/dev/full", folder / "bln");
  OutputServices services;
  EXPECT_EQ(TaskRunner({folder.path(), FrameOption::Etrf89PL}, services), RunEnd::CompletedWithFaults);
  ASSERT_EQ(services.finished.size(), 1u);
  EXPECT_FALSE(services.finished[0].replaced);
  EXPECT_EQ(services.finished[0].counts.faulty, 1u);
}

// A listener that runs out of memory at one line, on whichever thread computes it.
class ExhaustedListener : public RecordOutput, private RecordListener {
 public:
  // Mutable because AppendRecord is const, and atomic because a computing thread sets it while the
  // test's thread reads it.
  mutable std::atomic<bool> thrownOnAWorker{false};
  // Taken when the listener is constructed, so it must be built on the thread that calls
  // TaskRunner.
  std::thread::id caller = std::this_thread::get_id();

  const RecordListener& ListenerFor(const TaskComputation&) override { return *this; }
  void Write(std::string_view) override {}

 private:
  void AppendRecord(std::string&, std::string_view line, const LineResult&,
                    const CoordinateRecord&) const override {
    if (line.starts_with("Z")) {
      thrownOnAWorker = std::this_thread::get_id() != caller;
      throw std::bad_alloc();
    }
  }
};

TEST(RunnerOutputsTest, MemoryExhaustedOnAComputingThreadEndsTheRunAndKeepsTheOldResults) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  std::string input;
  // 50000 lines of 35 bytes put the one line that throws behind 1.75 MB of good ones, so much work
  // is done before the failure.
  for (int i = 0; i < 50000; ++i) input += "A100 51 32 19.85593 19 36  3.24319\n";
  input += "Z 51 32 19.85593 19 36  3.24319\n";
  test_support::WriteFile(folder / "bl", input);
  // A second task with an old result of its own, blh_e.1: the exception has to leave both results
  // as they were.
  test_support::WriteFile(folder / "blh_n", "A100 51 32 19.85593 19 36  3.24319 1\n");
  test_support::WriteFile(folder / "bln", "old\r\n");
  test_support::WriteFile(folder / "blh_e.1", "old\r\n");
  const auto before = test_support::FolderSnapshot(folder.path());

  ExhaustedListener listener;
  OutputServices services;
  services.outputs = {&listener};
  // With 4 threads the exception must travel from the computing thread to the caller; one that
  // left a thread's function would end the program.
  EXPECT_THROW(TaskRunner({folder.path(), FrameOption::Etrf2000, std::nullopt, 4}, services), std::bad_alloc);
  // Without this check a throw on the calling thread would pass the test and prove nothing about
  // the other threads.
  EXPECT_TRUE(listener.thrownOnAWorker);
  EXPECT_EQ(test_support::FolderSnapshot(folder.path()), before);  // no result replaced, nothing left behind
}

}  // namespace
}  // namespace ortava
