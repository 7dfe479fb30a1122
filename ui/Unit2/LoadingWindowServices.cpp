/*
 * Forwards a running computation's requests: texts become message boxes, progress and hiding go to
 * the loading window, task switches and result marks to the main window.
 */
#include "ui/Unit2/LoadingWindowServices.h"

#include <QString>

#include "ui/Unit2/Unit2.h"
#include "ui/common/DisplayPath.h"
#include "ui/common/MessageBoxes.h"

namespace ortava::ui {

void LoadingWindowServices::ShowInformation(const std::string& text) {
  ShowInformationBox(DisplayText(text));
}

void LoadingWindowServices::ShowNotice(const std::string& text) { ShowNoticeBox(DisplayText(text)); }

void LoadingWindowServices::StepProgress() { loadingWindow_.StepProgress(); }

// The window is only hidden, so loadingWindow_ stays valid for later calls.
void LoadingWindowServices::CloseLoadingWindow() { loadingWindow_.CloseLoadingWindow(); }

bool LoadingWindowServices::IsTaskEnabled(int task) { return mainWindow_.IsTaskEnabled(task); }

void LoadingWindowServices::MarkResultPanel(int task) { mainWindow_.MarkResultPanel(task); }

}  // namespace ortava::ui
