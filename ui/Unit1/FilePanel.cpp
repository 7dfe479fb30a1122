/*
 * Makes a clickable caption appear to assistive technology as a button. The first panel built
 * installs a factory with Qt, which asks it for an interface to an object; for a panel the factory
 * supplies one whose press action emits the panel's own clicked signal. A mouse click and an
 * assistive press therefore reach the same slots.
 */
#include "ui/Unit1/FilePanel.h"

#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>

namespace ortava::ui {
namespace {

class AccessibleFilePanel : public QAccessibleWidget {
 public:
  explicit AccessibleFilePanel(FilePanel* panel) : QAccessibleWidget(panel, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked()"));
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) emit static_cast<FilePanel*>(widget())->clicked();
  }
};

QAccessibleInterface* FilePanelAccessibility(const QString&, QObject* object) {
  if (auto* panel = qobject_cast<FilePanel*>(object)) return new AccessibleFilePanel(panel);
  return nullptr;
}

}  // namespace

FilePanel::FilePanel(const QString& caption, QString file, const QString& shortcut, QWidget* parent)
    : ClickableLabel(caption, parent), file_(std::move(file)) {
  // A local static is initialised once, so the factory is installed a single time however many
  // panels are built.
  static const bool accessible = (QAccessible::installFactory(FilePanelAccessibility), true);
  (void)accessible;
  setToolTip(QStringLiteral("Otwórz plik %1 w edytorze (%2)").arg(file_, shortcut));
  SetMarked(false);
}

void FilePanel::SetMarked(bool marked) {
  setAccessibleName(file_ + (marked ? QStringLiteral(" — plik istnieje") : QStringLiteral(" — brak pliku")));
}

}  // namespace ortava::ui
