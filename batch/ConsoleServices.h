// The runner's services on a terminal: every message on its own line of
// standard output (of standard error once standard output fails), the ticked tasks from the command line, and
// a progress bar on standard error while a long task runs there.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "RunnerServices.h"

namespace ortava::batch {

class ConsoleServices : public RunnerServices {
 public:
  // `showProgress`: whether standard error is a terminal that may show the bar.
  ConsoleServices(std::array<bool, 3> tasks, bool showProgress)
      : tasks_(tasks), showProgress_(showProgress) {}
  ~ConsoleServices() override { ClearProgress(); }

  void ShowInformation(const std::string& text) override { PrintLine(text); }
  void ShowNotice(const std::string& text) override { PrintLine(text); }
  void StepProgress() override {}
  void CloseLoadingWindow() override {}
  bool IsTaskEnabled(int task) override { return tasks_.at(task - 1); }
  void MarkResultPanel(int) override {}
  void TaskProgress(int task, std::uint64_t read, std::uint64_t total) override;

 private:
  void PrintLine(const std::string& text);
  void ClearProgress();

  std::array<bool, 3> tasks_;
  bool showProgress_;
  int shownPercent_ = -1;    // the bar on screen, or -1 for none
  bool outputLost_ = false;  // a write to standard output failed: messages go to standard error
};

}  // namespace ortava::batch
