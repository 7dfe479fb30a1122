/*
 * Puts two translators on the application: Qt's catalogue first, then a small table that is asked
 * before it. The table answers for its own entries and passes every other text on to the
 * catalogue. If the catalogue fails to load, neither stays installed.
 */
#include "ui/common/QtTranslation.h"

#include <cstring>

#include <QCoreApplication>
#include <QTranslator>

namespace ortava::ui {
namespace {

struct QtText {
  const char* context;
  // Compared byte for byte with the text Qt asks for, so an entry that differs in a single
  // character is never found.
  const char* source;
  const char* polish;
};

// What qtbase_pl of Qt 6.4 leaves untranslated in the editor's dialogs.
const QtText kMissingTexts[] = {
    {"QPrintSettingsOutput", "Double Sided Printing", "Drukowanie dwustronne"},
    {"QPrintSettingsOutput", "Off", "Wyłączone"},
    {"QPrintSettingsOutput", "Long side binding", "Zszycie wzdłuż dłuższej krawędzi"},
    {"QPrintSettingsOutput", "Short side binding", "Zszycie wzdłuż krótszej krawędzi"},
    {"QPrintSettingsOutput", "Pages", "Strony"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
     "hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Podaj strony lub zakresy oddzielone przecinkami; zakres to dwie liczby połączone łącznikiem, na "
     "przykład 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."},
    {"QAbstractFileIconProvider", "Drive", "Napęd"},
    {"QFontDatabase", "Thin", "Najcieńszy"},
    {"QFontDatabase", "Extra Light", "Bardzo cienki"},
    {"QFontDatabase", "Extra Bold", "Bardzo pogrubiony"},
    {"QFontDatabase", "Extra", "Bardzo"},
};

class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // Nothing is loaded from a file here, so the base class would call this translator empty.
  bool isEmpty() const override { return false; }
  // A null string, not an empty one, sends Qt on to the next translator. "Off" is answered in the
  // context QPrintSettingsOutput only.
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (!context || !source) return {};
    for (const QtText& text : kMissingTexts)
      if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0)
        return QString::fromUtf8(text.polish);
    return {};
  }
};

}  // namespace

bool InstallQtTranslation(const QString& folder) {
  // The application must exist by now: it is the parent that deletes the translator, as installing
  // one does not pass on its ownership.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_pl"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  // Installed later, asked first.
  QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
  return true;
}

}  // namespace ortava::ui
