// A label, static text or panel that answers a click, as the panels and the
// INFO text of the main window do.
#pragma once

#include <QLabel>

namespace ortava::ui {

class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  // A click is a left press released over the control.
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace ortava::ui
