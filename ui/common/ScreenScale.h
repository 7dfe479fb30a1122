// One scale for every window, whatever the screen's resolution. The windows
// are laid out in the pixels of a 96-dpi screen, their texts in pixels and in
// points alike; on a denser screen (Xft.dpi 192, or QT_SCALE_FACTOR) the
// toolkit draws all of it enlarged by the device pixel ratio, the screen's
// dpi over 96. Nothing re-flows: every window looks like its 96-dpi self.
#pragma once

namespace ortava::ui {

// Before the application object is made.
void FollowTheScreensScale();

}  // namespace ortava::ui
