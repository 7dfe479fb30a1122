#include "ui/common/ScreenScale.h"

#include <QGuiApplication>

namespace ortava::ui {

void FollowTheScreensScale() {
  // The ratio as the screen gives it, 1.5 at 144 dpi too: rounded, the
  // windows would be too small or too large for their texts.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

}  // namespace ortava::ui
