// The program start: the application title, the main window, the event loop
// until the main window is closed.
#include "MessageBoxes.h"
#include "OrtavaApplication.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  ortava::ui::OrtavaApplication application(argc, argv);
  ortava::ui::SetApplicationTitle(QStringLiteral("Ortava"));
  ortava::ui::TForm1 mainWindow;
  mainWindow.show();
  return application.exec();
}
