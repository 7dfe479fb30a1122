// Draws the editor's tool-button pictures and window icon into the folder
// given as the argument (ui/Unit4/pictures). Run once, after a change of a
// picture; the PNG files are kept there and built into the editor as resources.
#include <cstdio>
#include <functional>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 80, 170);
const QColor kYellow(240, 200, 70);
const QColor kGrey(150, 150, 150);

// Draws a sheet with its top right corner folded, the fold being 0.3 of the width. Text lines
// start 2 below the fold and stop short of the bottom edge: for the rectangle (1.5, 1.5, 9, 11)
// the fold is 2.7, the lines lie at y 6.2, 8.2 and 10.2, and 12.2 is past the limit of 11.5.
void Page(QPainter& p, const QRectF& r, bool lines) {
  const qreal fold = r.width() * 0.3;
  QPainterPath outline;
  outline.moveTo(r.topLeft());
  outline.lineTo(r.right() - fold, r.top());
  outline.lineTo(r.right(), r.top() + fold);
  outline.lineTo(r.bottomRight());
  outline.lineTo(r.bottomLeft());
  outline.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(outline);
  p.drawPolyline(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                            QPointF(r.right(), r.top() + fold)}));
  if (!lines) return;
  p.setPen(QPen(kGrey, 1));
  for (qreal y = r.top() + fold + 2; y < r.bottom() - 1; y += 2)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// The edges lie on half coordinates so that a pen 1 wide covers exactly one row or column of
// pixels; on whole ones antialiasing would smear it over two.
void NewPage(QPainter& p) { Page(p, QRectF(3.5, 1.5, 11, 15), false); }

void OpenFolder(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kYellow.darker(115));
  p.drawPolygon(QPolygonF({{1.5, 4.5}, {6.5, 4.5}, {8, 6}, {14.5, 6}, {14.5, 15.5}, {1.5, 15.5}}));
  // The front is painted after the darker back and covers its lower part.
  p.setBrush(kYellow);
  p.drawPolygon(QPolygonF({{4.5, 8.5}, {17.5, 8.5}, {14.5, 15.5}, {1.5, 15.5}}));
}

void Floppy(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({{1.5, 1.5}, {14.5, 1.5}, {16.5, 3.5}, {16.5, 16.5}, {1.5, 16.5}}));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 9, 6));
  p.setBrush(kGrey.lighter(130));
  p.drawRect(QRectF(4.5, 10.5, 9, 6));
  // fillRect draws no outline, whatever pen is set.
  p.fillRect(QRectF(10, 2.5, 2, 4), kBlue);
}

void Printer(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 9, 6));
  p.setBrush(kGrey.lighter(120));
  p.drawRoundedRect(QRectF(1.5, 7.5, 15, 6), 1, 1);
  // The lower sheet comes after the body, so that it seems to come out in front of it.
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 11.5, 9, 5));
  p.fillRect(QRectF(13, 9, 2, 1.5), QColor(60, 170, 60));
  p.setPen(QPen(kGrey, 1));
  p.drawLine(QPointF(6, 14), QPointF(12, 14));
}

void HandBeforeMarker(QPainter& p) {
  // The marker: a yellow highlighter stroke over a line of text.
  p.setPen(Qt::NoPen);
  p.setBrush(kYellow);
  p.drawRect(QRectF(9, 2, 8, 5));
  // The marker was drawn without a pen; this one also outlines the hand below.
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(10, 4.5), QPointF(16, 4.5));
  // The hand: a fist with the index finger pointing right at the marker.
  p.setBrush(QColor(250, 215, 175));
  QPainterPath hand;
  hand.moveTo(1.5, 8.5);
  hand.lineTo(9.5, 8.5);
  // The curve is the fingertip. It reaches only halfway to its control point, to x 10.5.
  hand.quadTo(11.5, 9.5, 9.5, 10.5);
  hand.lineTo(7.5, 10.5);
  hand.lineTo(7.5, 15.5);
  hand.lineTo(2.5, 15.5);
  hand.quadTo(1.5, 15.5, 1.5, 13.5);
  hand.closeSubpath();
  p.drawPath(hand);
  p.drawLine(QPointF(3.5, 12.5), QPointF(7.5, 12.5));
  p.drawLine(QPointF(3.5, 14), QPointF(7.5, 14));
}

void Scissors(QPainter& p) {
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(6, 1.5), QPointF(11, 11));
  p.drawLine(QPointF(12, 1.5), QPointF(7, 11));
  p.setPen(QPen(kBlue, 1.6));
  // Radius 2.8 and half the pen, 0.8, reach 3.6 from the centre: the rings end at 8.6 and begin at
  // 9.4, so they do not touch.
  p.drawEllipse(QPointF(5, 13.5), 2.8, 2.8);
  p.drawEllipse(QPointF(13, 13.5), 2.8, 2.8);
}

void TwoPages(QPainter& p) {
  Page(p, QRectF(1.5, 1.5, 9, 11), true);
  // Page fills its sheet with white, so the second hides the corner of the first that it overlaps.
  Page(p, QRectF(7.5, 5.5, 9, 11), true);
}

void ClipboardWithPage(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(170, 120, 70));
  p.drawRoundedRect(QRectF(1.5, 2.5, 11, 14), 1, 1);
  p.setBrush(kGrey);
  p.drawRect(QRectF(4.5, 1.5, 5, 3));
  Page(p, QRectF(7.5, 6.5, 9, 10), true);
}

void ArrowCurvingBack(QPainter& p) {
  p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
  // drawPath would fill even this open curve with a brush left from before.
  p.setBrush(Qt::NoBrush);
  QPainterPath curve;
  curve.moveTo(4, 7);
  curve.cubicTo(10, 2, 18, 6, 14, 13);
  curve.lineTo(10, 15);
  p.drawPath(curve);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({{1, 8}, {7, 3}, {8, 10}}));
}

// The size is in pixels, not points, so the letter does not depend on the screen's dpi. Where the
// font is not installed, Qt takes another and the picture changes.
void DrawLetter(QPainter& p, const QRectF& box, QChar letter, int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(box, Qt::AlignCenter, QString(letter));
}

void TwoLettersUnderDoubleArrow(QPainter& p) {
  p.setPen(QPen(kBlue, 1.2));
  p.drawLine(QPointF(2.5, 3), QPointF(15.5, 3));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({{1, 3}, {4.5, 0.5}, {4.5, 5.5}}));
  p.drawPolygon(QPolygonF({{17, 3}, {13.5, 0.5}, {13.5, 5.5}}));
  DrawLetter(p, QRectF(0, 6, 9, 12), u'A', 10, false);
  DrawLetter(p, QRectF(7, 4, 11, 14), u'A', 13, true);
}

void BoldB(QPainter& p) { DrawLetter(p, QRectF(0, 0, 18, 18), u'B', 17, true); }

void WindowIcon(QPainter& p) {
  // Lets the icon be drawn in the same 18-unit grid as the buttons: 18 units become 32 pixels, and
  // the pen of 1.5 becomes about 2.7. The factor belongs to the size 32 that main passes to Save.
  p.scale(32.0 / 18.0, 32.0 / 18.0);
  Page(p, QRectF(2.5, 0.5, 13, 17), true);
  p.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7, 15), QPointF(16, 6));
}

bool Save(const QString& folder, const char* name, int size, const std::function<void(QPainter&)>& draw) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  draw(painter);
  // The painter has to let go of the image before it is saved.
  painter.end();
  return image.save(QDir(folder).filePath(QStringLiteral("%1.png").arg(QLatin1String(name))));
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing text needs the application object. It also takes Qt's own options out of argc, so the
  // check below counts only what is left.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  // Unlike &&, the operator &= still calls Save after a failure, so one file that cannot be
  // written does not hold back the others; the exit code is then 1.
  ok &= Save(folder, "new", 18, NewPage);
  ok &= Save(folder, "open", 18, OpenFolder);
  ok &= Save(folder, "save", 18, Floppy);
  ok &= Save(folder, "print", 18, Printer);
  ok &= Save(folder, "find", 18, HandBeforeMarker);
  ok &= Save(folder, "cut", 18, Scissors);
  ok &= Save(folder, "copy", 18, TwoPages);
  ok &= Save(folder, "paste", 18, ClipboardWithPage);
  ok &= Save(folder, "undo", 18, ArrowCurvingBack);
  ok &= Save(folder, "bold", 18, TwoLettersUnderDoubleArrow);
  ok &= Save(folder, "font", 18, BoldB);
  ok &= Save(folder, "editor", 32, WindowIcon);
  return ok ? 0 : 1;
}
