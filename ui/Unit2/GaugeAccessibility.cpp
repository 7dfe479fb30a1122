/*
 * Connects a Gauge to Qt's accessibility framework. The factory wraps the widget in an interface
 * that asks it for the percentage at each query, so no copy can go stale; ReportGaugeValue
 * announces the changes separately.
 */
#include "ui/Unit2/GaugeAccessibility.h"

#include <QAccessibleWidget>

#include "ui/Unit2/Gauge.h"

namespace ortava::ui {
namespace {

class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleGauge(Gauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: the result travels as void*, so it has to point at the value-interface
    // base, which is not the first base of this class.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return QString::number(gauge()->PercentDone()) + QLatin1Char('%');
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return gauge()->PercentDone(); }
  void setCurrentValue(const QVariant&) override {}  // only the load moves it
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  Gauge* gauge() const { return static_cast<Gauge*>(widget()); }
};

}  // namespace

QAccessibleInterface* GaugeAccessibility(const QString&, QObject* object) {
  if (auto* gauge = qobject_cast<Gauge*>(object)) return new AccessibleGauge(gauge);
  // With nullptr Qt goes on to its other factories, which serve the remaining widgets.
  return nullptr;
}

void ReportGaugeValue(QObject* gauge, int percent) {
  QAccessibleValueChangeEvent event(gauge, percent);
  QAccessible::updateAccessibility(&event);
}

}  // namespace ortava::ui
