// The print copy r1: the editor's text, font and colour, taken at each print,
// and the pages painted from it. Each line is laid out as it is painted, one
// after another, so that printing costs what its pages cost: a text of
// 600,000 lines prints page for page as fast as one of 600.
#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace ortava::ui {

// The first line of every paragraph starts this far right of the printable
// area's left edge.
inline constexpr double kFirstLineIndentPoints = 35.0;
// Tab stops every half inch, as the rich edit control of the editor's
// ancestors sets them.
inline constexpr double kTabStopPoints = 36.0;

class PrintCopy {
 public:
  // Replaces the copy's content with the text's lines ("\n" between them) in
  // the font and its colour.
  void Fill(QString text, const QFont& font, const QColor& colour);

  const QString& text() const { return text_; }
  qsizetype lineCount() const { return text_.count(u'\n') + 1; }
  const QFont& font() const { return font_; }
  const QColor& colour() const { return colour_; }

  // Paints the copy with `painter`, begun on `device`, from the top of the
  // first page: each line a paragraph whose first line starts
  // kFirstLineIndentPoints right of the printable area's left edge, a line
  // too long for the area wrapped at its right edge, a new page whenever one
  // is full, no header, footer or page number. After each page `goOn` is told
  // how many lines are done; when it returns false, printing stops there.
  // Returns the pages begun.
  int Paint(QPagedPaintDevice& device, QPainter& painter,
            const std::function<bool(qsizetype linesDone)>& goOn) const;

 private:
  QString text_;
  QFont font_;
  QColor colour_;
};

}  // namespace ortava::ui
