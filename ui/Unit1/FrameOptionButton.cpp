#include "ui/Unit1/FrameOptionButton.h"

namespace ortava::ui {

void FrameOptionButton::focusInEvent(QFocusEvent* event) {
  QRadioButton::focusInEvent(event);  // takes the Tab stop away from the other options
  for (auto* option : parentWidget()->findChildren<FrameOptionButton*>(Qt::FindDirectChildrenOnly))
    option->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace ortava::ui
