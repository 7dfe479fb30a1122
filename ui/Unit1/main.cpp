// The program start: the application title, the main window, the event loop
// until the main window is closed. --help and --version answer without it, and
// so does the want of a screen.
#include <cstdio>

#include "tasks/run/ExecutableFolder.h"
#include "tasks/run/FileReason.h"
#include "tasks/run/StandardDescriptors.h"
#include "tasks/run/TemporaryNameCleanup.h"
#include "ui/Unit1/InformationOptions.h"
#include "ui/Unit1/Unit1.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/OrtavaApplication.h"
#include "ui/common/QtTranslation.h"
#include "ui/common/ScreenScale.h"

int main(int argc, char** argv) {
  ortava::OpenMissingStandardDescriptors();  // before any file is opened
  ortava::RemoveWatchedNamesOnSignals();
  if (const std::optional<std::string> text = ortava::ui::InformationRequested(argc, argv)) {
    std::fputs(text->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (const std::optional<std::string> message = ortava::ui::ScreenMissing(argc, argv)) {
    std::fputs(message->c_str(), stderr);
    return 1;
  }
  ortava::ui::FollowTheScreensScale();
  ortava::ui::OrtavaApplication application(argc, argv);
  ortava::ui::InstallQtTranslation();  // without it Qt's dialogs stay English
  // The desktop's menu entry ortava.desktop: docks show its name and globe for the windows.
  QGuiApplication::setDesktopFileName(QStringLiteral("ortava"));
  ortava::ui::SetApplicationTitle(QStringLiteral("Ortava"));
  std::error_code unknown;
  const std::filesystem::path workingFolder = ortava::ExecutableFolder(unknown);
  if (unknown) {  // never the current directory instead
    ortava::ui::ShowErrorBox(QStringLiteral("*** Nie można ustalić folderu programu: %1")
                                 .arg(QString::fromStdString(ortava::ReasonText(unknown))));
    return 1;
  }
  ortava::ui::TForm1 mainWindow(workingFolder);
  application.setWindowIcon(mainWindow.windowIcon());  // also the icon of the other windows
  mainWindow.show();
  return application.exec();
}
