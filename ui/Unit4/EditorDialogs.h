// The editor's standard dialogs: open (od1), save (sd1), print (pd1) and font
// (FontDialog1). Each runs through a replaceable function, so tests can answer
// a dialog without showing it.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace ortava::ui {

struct EditorDialogs {
  // od1 and sd1: the chosen path, or nullopt on Cancel. lastFile fills the
  // file-name field: empty the first time, then the file last chosen there.
  std::function<std::optional<QString>(QWidget* parent, const QString& lastFile)> open;
  std::function<std::optional<QString>(QWidget* parent, const QString& lastFile)> save;
  // pd1: true on OK, with the printer set up as chosen.
  std::function<bool(QWidget* parent, QPrinter& printer)> print;
  // FontDialog1: the chosen font, or nullopt on Cancel; it opens with initial.
  std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)> font;
};

// A member left empty runs the real dialog; SetEditorDialogs({}) restores all.
void SetEditorDialogs(EditorDialogs dialogs);

std::optional<QString> RunOpenDialog(QWidget* parent, const QString& lastFile);
std::optional<QString> RunSaveDialog(QWidget* parent, const QString& lastFile);
bool RunPrintDialog(QWidget* parent, QPrinter& printer);
std::optional<QFont> RunFontDialog(QWidget* parent, const QFont& initial);

}  // namespace ortava::ui
