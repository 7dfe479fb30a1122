#include "ui/common/WindowPlacement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ortava::ui {
namespace {

// The window's frame at `position`, with its own frame once it has one.
QRect OuterAt(const QWidget& window, QPoint position) {
  const QMargins frame = window.isVisible()
                             ? QMargins(window.geometry().left() - window.frameGeometry().left(),
                                        window.geometry().top() - window.frameGeometry().top(),
                                        window.frameGeometry().right() - window.geometry().right(),
                                        window.frameGeometry().bottom() - window.geometry().bottom())
                             : kDesignedFrame;
  return {position, window.size().grownBy(frame)};
}

// The nearest place at which the frame lies on the area; its top-left corner
// on the area's when it is larger than the area.
QPoint Within(const QRect& area, const QRect& outer) {
  const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
  const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
  return {x, y};
}

}  // namespace

void PlaceOnScreen(QWidget* window, QPoint position) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect outer = OuterAt(*window, position);
  if (!screen || screen->availableGeometry().contains(outer)) {
    window->move(position);
    return;
  }
  window->move(Within(screen->availableGeometry(), outer));
  // Not a position chosen by the user: a window manager places the window
  // as it sees fit, and only a system without one takes this place.
  window->setAttribute(Qt::WA_Moved, false);
}

}  // namespace ortava::ui
