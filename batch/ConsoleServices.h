// The runner's services on a terminal: every message on its own line of
// standard output (of standard error once standard output fails, or when
// standard output carries result lines), the ticked tasks from the command
// line, a progress bar on standard error while a long task runs there, the
// further outputs of the run and what became of each task.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tasks/run/RunnerServices.h"

namespace ortava::batch {

class ConsoleServices : public RunnerServices {
 public:
  // `showProgress`: whether standard error is a terminal that may show the bar;
  // `messagesToStandardError`: whether standard output is kept for result lines.
  ConsoleServices(std::array<bool, 3> tasks, bool showProgress, bool messagesToStandardError = false)
      : tasks_(tasks), showProgress_(showProgress), toStandardError_(messagesToStandardError) {}
  ~ConsoleServices() override { ClearProgress(); }

  void ShowInformation(const std::string& text) override { PrintLine(text); }
  void ShowNotice(const std::string& text) override { PrintLine(text); }
  // The summary tells the records to look at, task by task.
  void ShowSlipNotice(const std::string&) override {}
  void StepProgress() override {}
  bool ShowsLoadProgress() override { return false; }
  void CloseLoadingWindow() override {
    if (!modelNotice_.empty()) PrintLine(modelNotice_);
  }
  bool IsTaskEnabled(int task) override { return tasks_.at(std::size_t(task - 1)); }
  void MarkResultPanel(int) override {}
  void TaskProgress(int task, std::uint64_t read, std::uint64_t total) override;
  std::vector<RecordOutput*> RecordOutputs() override { return outputs_; }
  void TaskFinished(const FinishedTask& task) override { finished_.push_back(task); }

  // A line where the messages go.
  void PrintLine(const std::string& text);
  void AddOutput(RecordOutput& output) { outputs_.push_back(&output); }
  // Tells "model: <path>" once the model is loaded.
  void NameModelOnLoad(const std::filesystem::path& model) { modelNotice_ = "model: " + model.string(); }
  const std::vector<FinishedTask>& finished() const { return finished_; }

 private:
  void ClearProgress();

  std::array<bool, 3> tasks_;
  bool showProgress_;
  int shownPercent_ = -1;  // the bar on screen, or -1 for none
  bool toStandardError_;   // messages go to standard error: standard output failed or is not theirs
  std::vector<RecordOutput*> outputs_;
  std::vector<FinishedTask> finished_;
  std::string modelNotice_;
};

}  // namespace ortava::batch
