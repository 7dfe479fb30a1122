// Takes the picture of the main window for the README: the window on a
// working folder after one computation with the first frame, every message box
// answered at once.
//
// Usage: QT_QPA_PLATFORM=offscreen screenshot_main_window WORKING_FOLDER OUTPUT.png
#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "ui/Unit1/Unit1.h"
#include "ui/Unit2/Unit2.h"
#include "ui/common/MessageBoxes.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WORKING_FOLDER OUTPUT.png\n", argv[0]);
    return 2;
  }
  using namespace ortava::ui;
  SetApplicationTitle(QStringLiteral("Ortava"));
  const ScopedBoxAnswerer answerer([](const BoxRequest& box) {
    std::printf("%s: %s\n", qPrintable(box.caption), qPrintable(box.text));
    return QMessageBox::Ok;
  });
  TForm1 window{std::filesystem::path(argv[1])};
  window.show();
  window.RadioButton1->click();
  window.BitBtn1Click();
  window.findChild<TForm2*>()->Button1->click();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
