/*
 * Loads the translation into a translator that the application object owns.
 */
#include "ui/common/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ortava::ui {

bool InstallQtTranslation(const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_pl"), folder) &&
      QCoreApplication::installTranslator(translator))
    return true;
  // Otherwise a failed attempt would stay with the application until exit.
  delete translator;
  return false;
}

}  // namespace ortava::ui
