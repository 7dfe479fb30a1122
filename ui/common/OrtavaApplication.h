// The application object: an error that escapes an event handler is shown in
// the error box, and the program goes on with the next event.
#pragma once

#include <QApplication>

namespace ortava::ui {

class OrtavaApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ortava::ui
