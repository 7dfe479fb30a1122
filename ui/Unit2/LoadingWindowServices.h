// The user-interface services of one computation: progress and hiding from
// the loading window whose OK started it, the task switches and result panels
// from the main window, and the program's modal message boxes.
#pragma once

#include "tasks/run/RunnerServices.h"
#include "ui/Unit2/MainWindowServices.h"

namespace ortava::ui {

class TForm2;

class LoadingWindowServices : public RunnerServices {
 public:
  LoadingWindowServices(TForm2& loadingWindow, MainWindowServices& mainWindow)
      : loadingWindow_(loadingWindow), mainWindow_(mainWindow) {}

  void ShowInformation(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  void StepProgress() override;
  void CloseLoadingWindow() override;
  bool IsTaskEnabled(int task) override;
  void MarkResultPanel(int task) override;

 private:
  TForm2& loadingWindow_;
  MainWindowServices& mainWindow_;
};

}  // namespace ortava::ui
