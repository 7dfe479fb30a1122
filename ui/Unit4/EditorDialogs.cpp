#include "EditorDialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>

namespace ortava::ui {
namespace {

EditorDialogs& Installed() {
  static EditorDialogs dialogs;
  return dialogs;
}

// One entry that lists every file; no initial folder, no default extension,
// and a typed name of a missing file is accepted (Open then reports it).
std::optional<QString> RunFileDialog(QWidget* parent, const QString& lastFile, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setNameFilter(QStringLiteral("Wszystkie pliki (*)"));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!lastFile.isEmpty()) dialog.selectFile(lastFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

void SetEditorDialogs(EditorDialogs dialogs) { Installed() = std::move(dialogs); }

std::optional<QString> RunOpenDialog(QWidget* parent, const QString& lastFile) {
  if (Installed().open) return Installed().open(parent, lastFile);
  return RunFileDialog(parent, lastFile, QFileDialog::AcceptOpen);
}

std::optional<QString> RunSaveDialog(QWidget* parent, const QString& lastFile) {
  if (Installed().save) return Installed().save(parent, lastFile);
  return RunFileDialog(parent, lastFile, QFileDialog::AcceptSave);
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer) {
  if (Installed().print) return Installed().print(parent, printer);
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> RunFontDialog(QWidget* parent, const QFont& initial) {
  if (Installed().font) return Installed().font(parent, initial);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return chosen;
}

}  // namespace ortava::ui
