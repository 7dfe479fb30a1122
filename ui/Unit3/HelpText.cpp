#include "ui/Unit3/HelpText.h"

#include <QFile>

// A resource compiled into a static library is registered only when asked
// for by name; Q_INIT_RESOURCE has to stand outside any namespace.
static void RegisterHelpTextResource() { Q_INIT_RESOURCE(HelpText); }

namespace ortava::ui {

QStringList HelpTextLines() {
  RegisterHelpTextResource();
  QFile file(QStringLiteral(":/ortava/help/HelpText.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  lines.removeLast();  // what follows the last line end is no line
  return lines;
}

}  // namespace ortava::ui
