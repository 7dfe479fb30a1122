#include "ui/Unit4/EditorDialogs.h"

#include <utility>

#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>

#include "ui/Unit4/FontColourDialog.h"
#include "ui/Unit4/PolishFileColumns.h"

namespace ortava::ui {
namespace {

EditorDialogs& Installed() {
  static EditorDialogs dialogs;
  return dialogs;
}

// One entry that lists every file; no default extension, and a typed name of
// a missing file is accepted (Open then reports it).
std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogPlace& place,
                                     QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setNameFilter(QStringLiteral("Wszystkie pliki (*)"));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  ShowColumnsInPolish(dialog);
  if (!place.lastFile.isEmpty()) {
    dialog.selectFile(place.lastFile);
  } else if (!place.folder.isEmpty()) {
    dialog.setDirectory(place.folder);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

ScopedEditorDialogs::ScopedEditorDialogs(EditorDialogs dialogs)
    : ScopedReplacement(Installed(), std::move(dialogs)) {}

std::optional<QString> RunOpenDialog(QWidget* parent, const FileDialogPlace& place) {
  if (Installed().open) return Installed().open(parent, place);
  return RunFileDialog(parent, place, QFileDialog::AcceptOpen);
}

std::optional<QString> RunSaveDialog(QWidget* parent, const FileDialogPlace& place) {
  if (Installed().save) return Installed().save(parent, place);
  return RunFileDialog(parent, place, QFileDialog::AcceptSave);
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer, const QString& printFile) {
  if (Installed().print) return Installed().print(parent, printer, printFile);
  QPrintDialog dialog(&printer, parent);
  // Qt's dialog offers a file in the current folder and has no setting for
  // another one; its file field is reached by its name. Setting the printer's
  // own file instead would preselect printing to a file.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename")); field && !printFile.isEmpty())
    field->setText(printFile);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<FontChoice> RunFontDialog(QWidget* parent, const FontChoice& initial) {
  if (Installed().font) return Installed().font(parent, initial);
  FontColourDialog dialog(initial, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace ortava::ui
