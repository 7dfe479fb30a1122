// A window's fixed place on the screen, where it fits. The windows keep the
// places they were designed at on a screen large enough for them; where a
// window would reach beyond the screen's available area (a scaled desktop,
// a small screen, a panel in the way), it is moved, never shrunk, to lie
// wholly on it, and the place is then only a proposal, which the window
// manager may better, instead of a position chosen by the user.
#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

namespace ortava::ui {

// The frame that the windows were designed with (the main window's outer
// 765 x 601 around its client area of 757 x 567), assumed for a window whose
// frame is not known yet because it was never shown.
inline constexpr QMargins kDesignedFrame(4, 30, 4, 4);

// Puts the window's frame at `position` (in the screen's device-independent
// pixels), or where it fits, as above.
void PlaceOnScreen(QWidget* window, QPoint position);

}  // namespace ortava::ui
