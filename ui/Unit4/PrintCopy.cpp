#include "ui/Unit4/PrintCopy.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace ortava::ui {

void FillPrintCopy(QTextDocument& copy, const QString& text, const QFont& font, const QColor& colour,
                   QPrinter& printer) {
  // Laid out on the printer itself, the copy's units are the printer's pixels.
  copy.documentLayout()->setPaintDevice(&printer);
  copy.setDocumentMargin(0);
  copy.setDefaultFont(font);
  copy.setPlainText(text);

  QTextBlockFormat indent;
  indent.setTextIndent(kFirstLineIndentPoints * printer.logicalDpiX() / 72.0);
  QTextCursor all(&copy);
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(indent);
  QTextCharFormat inColour;
  inColour.setForeground(colour);
  all.mergeCharFormat(inColour);

  copy.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
}

bool PrintCopyPages(QTextDocument& copy, QPrinter& printer, QString* error) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    *error = QStringLiteral("Nie można rozpocząć wydruku na \"%1\"").arg(target);
    return false;
  }
  // The painter's origin is the printable area's top-left corner.
  const QSizeF page = copy.pageSize();
  for (int i = 0; i < copy.pageCount(); ++i) {
    if (i > 0) printer.newPage();
    painter.save();
    painter.translate(0, -i * page.height());
    const QRectF area(QPointF(0, i * page.height()), page);
    painter.setClipRect(area);
    QAbstractTextDocumentLayout::PaintContext context;
    // The first line of the next page starts at this page's bottom edge, give
    // or take a rounding error; one pixel less keeps it off this page.
    context.clip = area.adjusted(0, 0, 0, -1);
    context.palette.setColor(QPalette::Text, Qt::black);
    copy.documentLayout()->draw(&painter, context);
    painter.restore();
  }
  painter.end();
  return true;
}

}  // namespace ortava::ui
