// A long text in the text area. Each paragraph of the area's document is a
// block of its own, and inserting some 600,000 of them, one a line of a
// 50 MB result file, takes seconds and hundreds of MB. Past a limit the lines
// are therefore joined a few to a paragraph by the line separator U+2028,
// which the area shows as a line break like any other: the view, the caret,
// the search and the saved file (TextOfDocument) are the same.
#pragma once

#include <QString>

namespace ortava::ui {

// Texts of up to this many lines keep every line a paragraph.
inline constexpr qsizetype kLinesKeptAsParagraphs = 50'000;
// Past it, the lines of each paragraph.
inline constexpr qsizetype kLinesPerParagraph = 16;

// Turns the text's "\n" into the area's paragraph and line breaks, in place.
void JoinLinesForTheTextArea(QString& text);

}  // namespace ortava::ui
