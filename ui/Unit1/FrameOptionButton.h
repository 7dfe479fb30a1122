// An option button of the main window's frame group. The options clear one
// another as every group of option buttons does, yet each one stays a Tab
// stop of its own: Qt would keep only the focused option of an exclusive
// group in the Tab order.
#pragma once

#include <QRadioButton>

namespace ortava::ui {

class FrameOptionButton : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace ortava::ui
