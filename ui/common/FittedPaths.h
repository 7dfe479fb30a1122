// Paths in a message, fitted to the room of a box: a path wider than a line
// of the box is elided in the middle ("/home/…/wyniki/bln"), so that the box
// never grows wider or taller than the screen for a long folder, and the
// text around it wraps as before. A path is a part that begins with "/"
// after a blank, a quote, ">", "(", ":" or "=" (or at a line's start) and
// ends before a quote, "->", " (" or the line's end.
#pragma once

#include <QString>

class QFontMetrics;

namespace ortava::ui {

// The text with each path wider than `room` pixels elided to that width; the
// text itself when every path fits.
QString FitPathsToWidth(const QString& text, const QFontMetrics& metrics, int room);

// The text with no place for a line break inside a path or a part in double
// quotes, as long as the box can be made wide enough for it: every blank
// there becomes a no-break space, and a word joiner stands between any two
// characters. Both are invisible: the box looks as with the plain text.
QString KeepPathsWhole(const QString& text);

}  // namespace ortava::ui
