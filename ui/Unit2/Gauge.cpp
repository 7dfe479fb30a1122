/*
 * Keeps a clamped counter, paints it as a bar and reports its percentage to assistive technology.
 * Step compares the whole percentage before and after, and a change leads to an immediate repaint
 * followed by the report. SetMaxValue and Clear leave the painting to the event loop. Painting
 * divides by the same maximum, which stays at least 1.
 */
#include "ui/Unit2/Gauge.h"

#include <algorithm>

#include <QAccessible>
#include <QPainter>
#include <QRegion>

#include "ui/Unit2/GaugeAccessibility.h"

namespace ortava::ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
  // The static makes the registration run once, with the first gauge, however many follow.
  static const bool accessible = (QAccessible::installFactory(GaugeAccessibility), true);
  Q_UNUSED(accessible);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted below
}

void Gauge::SetMaxValue(int maxValue) {
  maxValue_ = std::max(1, maxValue);
  progress_ = std::min(progress_, maxValue_);
  update();
}

// The 64-bit product cannot overflow for a large progress; 3800 of 190000 gives 2.
int Gauge::PercentDone() const { return int(100LL * progress_ / maxValue_); }

void Gauge::Step() {
  const int percentBefore = PercentDone();
  const int next = std::min(progress_ + 1, maxValue_);
  if (next == progress_) return;
  progress_ = next;
  if (PercentDone() != percentBefore) {
    repaint();
    ReportGaugeValue(this, PercentDone());
  }
}

void Gauge::Clear() {
  progress_ = 0;
  update();
  ReportGaugeValue(this, 0);
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  painter.setPen(Qt::black);
  painter.drawRect(outer.adjusted(0, 0, -1, -1));

  const QRect inside = outer.adjusted(1, 1, -1, -1);
  // With 213 inner pixels, 95000 of 190000 fills 106 and leaves 107 empty, so the two parts always
  // add up to the inner width.
  const int filledWidth = int(qint64(inside.width()) * progress_ / maxValue_);
  const QRect filled(inside.left(), inside.top(), filledWidth, inside.height());
  const QRect empty(inside.left() + filledWidth, inside.top(), inside.width() - filledWidth, inside.height());
  painter.fillRect(filled, Qt::black);
  painter.fillRect(empty, Qt::white);

  // The text twice, each time clipped to the part of the bar it stands on.
  const QString text = QString::number(PercentDone()) + QLatin1Char('%');
  painter.setFont(font());
  painter.setClipRegion(QRegion(empty));
  painter.setPen(Qt::black);
  painter.drawText(inside, Qt::AlignCenter, text);
  painter.setClipRegion(QRegion(filled));
  painter.setPen(Qt::white);
  painter.drawText(inside, Qt::AlignCenter, text);
}

}  // namespace ortava::ui
