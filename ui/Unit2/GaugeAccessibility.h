// The gauge as assistive technology sees it: a progress bar whose value is
// the whole percentage that the gauge shows.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace ortava::ui {

// A factory for QAccessible::installFactory: the interface of a Gauge, or
// nullptr for anything else.
QAccessibleInterface* GaugeAccessibility(const QString& className, QObject* object);

// Tells assistive technology that the gauge's percentage changed.
void ReportGaugeValue(QObject* gauge, int percent);

}  // namespace ortava::ui
