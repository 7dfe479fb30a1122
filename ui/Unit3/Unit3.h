// The help window: a fixed text about the model and the program, in a box
// the user may read, scroll and even change (the change stays in that window).
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace ortava::ui {

class TForm3 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

 private:
  QPlainTextEdit* Memo1;
};

// A new help window each call, shown at once; it deletes itself when closed.
TForm3* OpenHelpWindow();

}  // namespace ortava::ui
