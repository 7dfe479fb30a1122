#include "ui/Unit4/PrintCopy.h"

#include <utility>

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace ortava::ui {
namespace {

// The lines of one paragraph, laid out for the page's width: the first one
// indented, the others from the left edge.
void LayOut(QTextLayout& layout, qreal width, qreal indent) {
  layout.beginLayout();
  for (qreal top = 0;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    const qreal left = layout.lineCount() == 1 ? indent : 0;
    line.setLeadingIncluded(true);
    line.setLineWidth(qMax(width - left, qreal(1)));
    line.setPosition(QPointF(left, top));
    top += line.height();
  }
  layout.endLayout();
}

}  // namespace

void PrintCopy::Fill(QString text, const QFont& font, const QColor& colour) {
  text_ = std::move(text);
  font_ = font;
  colour_ = colour;
}

int PrintCopy::Paint(QPagedPaintDevice& device, QPainter& painter,
                     const std::function<bool(qsizetype linesDone)>& goOn) const {
  // The painter's origin is the printable area's top-left corner, and its
  // units the device's pixels.
  const qreal width = device.width(), height = device.height();
  const qreal pixelsPerPoint = device.logicalDpiX() / 72.0;
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(kTabStopPoints * pixelsPerPoint);
  painter.setPen(colour_);

  int pages = 1;
  qreal top = 0;
  qsizetype linesDone = 0;
  for (qsizetype start = 0; start <= text_.size(); ++linesDone) {
    qsizetype end = text_.indexOf(u'\n', start);
    if (end < 0) end = text_.size();
    QTextLayout layout(text_.mid(start, end - start), font_, &device);
    layout.setTextOption(option);
    LayOut(layout, width, kFirstLineIndentPoints * pixelsPerPoint);
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      // A page takes lines as long as they fit; an empty page takes one that does not.
      if (top > 0 && top + line.height() > height) {
        if (!goOn(linesDone)) return pages;
        device.newPage();
        ++pages;
        top = 0;
      }
      line.draw(&painter, QPointF(0, top - line.y()));
      top += line.height();
    }
    start = end + 1;
  }
  goOn(linesDone);
  return pages;
}

}  // namespace ortava::ui
