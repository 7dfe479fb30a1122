// The print copy r1: a hidden document that receives the editor's text and
// font at each print and is what gets printed.
#pragma once

#include <QString>

class QColor;
class QFont;
class QPrinter;
class QTextDocument;

namespace ortava::ui {

// The first line of every paragraph starts this far right of the printable
// area's left edge.
inline constexpr double kFirstLineIndentPoints = 35.0;

// Replaces the copy's content with the text's lines ("\n" between them) in
// the font and its colour, each line a paragraph indented by kFirstLineIndentPoints, laid
// out for the printer's printable area with no margin of its own.
void FillPrintCopy(QTextDocument& copy, const QString& text, const QFont& font, const QColor& colour,
                   QPrinter& printer);

// Prints the filled copy as one job: from the top of the first page, a new
// page whenever one is full, no header, footer or page number. False, with
// *error set, when the printer cannot start the job.
bool PrintCopyPages(QTextDocument& copy, QPrinter& printer, QString* error);

}  // namespace ortava::ui
