/*
 * Adds a click to QLabel: dragging off the label before the release cancels it.
 */
#include "ui/Unit1/ClickableLabel.h"

#include <QMouseEvent>

namespace ortava::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace ortava::ui
