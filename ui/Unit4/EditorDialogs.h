// The editor's standard dialogs: open (od1), save (sd1), print (pd1) and font
// (FontDialog1). Each runs through a replaceable function, so tests can answer
// a dialog without showing it.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QString>

#include "ui/common/ScopedReplacement.h"

class QPrinter;
class QWidget;

namespace ortava::ui {

// Where od1 or sd1 opens: the file last chosen in that dialog, which also
// fills the file-name field; the first time, when there is none, the folder.
struct FileDialogPlace {
  QString folder;
  QString lastFile;
};

// What FontDialog1 chooses: the font and the colour of the text, which a
// QFont does not hold.
struct FontChoice {
  QFont font;
  QColor colour;
};

struct EditorDialogs {
  // od1 and sd1: the chosen path, or nullopt on Cancel.
  std::function<std::optional<QString>(QWidget* parent, const FileDialogPlace& place)> open;
  std::function<std::optional<QString>(QWidget* parent, const FileDialogPlace& place)> save;
  // pd1: true on OK, with the printer set up as chosen. printFile, when not
  // empty, is the file that printing to a file offers (the printer has none).
  std::function<bool(QWidget* parent, QPrinter& printer, const QString& printFile)> print;
  // FontDialog1: the chosen font and colour, or nullopt on Cancel; it opens with initial.
  std::function<std::optional<FontChoice>(QWidget* parent, const FontChoice& initial)> font;
};

// While a ScopedEditorDialogs lives, the dialogs run through its functions; a
// member left empty runs the real dialog. When it goes, the dialogs it
// replaced, or with none the real ones, take over again.
class ScopedEditorDialogs : public ScopedReplacement<EditorDialogs> {
 public:
  explicit ScopedEditorDialogs(EditorDialogs dialogs);
};

std::optional<QString> RunOpenDialog(QWidget* parent, const FileDialogPlace& place);
std::optional<QString> RunSaveDialog(QWidget* parent, const FileDialogPlace& place);
bool RunPrintDialog(QWidget* parent, QPrinter& printer, const QString& printFile);
std::optional<FontChoice> RunFontDialog(QWidget* parent, const FontChoice& initial);

}  // namespace ortava::ui
