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
#include <optional>
#include <string>
#include <vector>

#include "tasks/run/RunnerServices.h"

namespace ortava::batch {

class ConsoleServices : public RunnerServices {
 public:
  // `showProgress`: whether standard error is a terminal that may show the bar;
  // `messagesToStandardError`: whether standard output is kept for result lines.
  // `digests`: whether the run is to tell the size and SHA-256 of its files.
  ConsoleServices(std::array<bool, 3> tasks, bool showProgress, bool messagesToStandardError = false,
                  bool digests = false)
      : tasks_(tasks),
        showProgress_(showProgress),
        toStandardError_(messagesToStandardError),
        digests_(digests) {}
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
  bool WantsDigests() override { return digests_; }
  void ModelLoaded(const std::filesystem::path&, const std::optional<FileDigest>& digest) override {
    modelDigest_ = digest;
  }
  void FilesOpened(const ProtectedFiles& files) override { files_ = files; }

  // A line where the messages go.
  void PrintLine(const std::string& text);
  void AddOutput(RecordOutput& output) { outputs_.push_back(&output); }
  // Tells `notice` ("model: <path>") once the model is loaded.
  void NameModelOnLoad(std::string notice) { modelNotice_ = std::move(notice); }
  const std::vector<FinishedTask>& finished() const { return finished_; }
  const std::optional<FileDigest>& modelDigest() const { return modelDigest_; }
  // The files of the run that no further output may replace, and one more of them.
  const ProtectedFiles& filesOfRun() const { return files_; }
  void Protect(const Destination& file) { files_.Add(FileRole::Result, file); }

 private:
  void ClearProgress();

  std::array<bool, 3> tasks_;
  bool showProgress_;
  int shownPercent_ = -1;  // the bar on screen, or -1 for none
  bool toStandardError_;   // messages go to standard error: standard output failed or is not theirs
  std::vector<RecordOutput*> outputs_;
  std::vector<FinishedTask> finished_;
  std::string modelNotice_;
  bool digests_;
  std::optional<FileDigest> modelDigest_;
  ProtectedFiles files_;
};

}  // namespace ortava::batch
