#include "MessageBoxes.h"

#include <QCoreApplication>

namespace ortava::ui {
namespace {

QString& Title() {
  static QString title = QStringLiteral("Ortava");
  return title;
}

BoxAnswerer& Answerer() {
  static BoxAnswerer answerer;
  return answerer;
}

}  // namespace

void SetApplicationTitle(const QString& title) {
  Title() = title;
  // The name, not the display name: Qt would append a display name to every window caption.
  QCoreApplication::setApplicationName(title);
}

QString ApplicationTitle() { return Title(); }

void SetBoxAnswerer(BoxAnswerer answerer) { Answerer() = std::move(answerer); }

QMessageBox::StandardButton AskBox(const BoxRequest& request) {
  if (Answerer()) return Answerer()(request);
  QMessageBox box(request.icon, request.caption, request.text, request.buttons);
  box.setWindowModality(Qt::ApplicationModal);
  // Editor windows stay on top; a box below one of them could not be reached.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  const int answer = box.exec();
  return box.clickedButton() ? QMessageBox::StandardButton(answer) : QMessageBox::NoButton;
}

void ShowNotice(const QString& text) { AskBox({ApplicationTitle(), text, QMessageBox::NoIcon, QMessageBox::Ok}); }

void ShowInformation(const QString& text) {
  AskBox({QStringLiteral("Information"), text, QMessageBox::Information, QMessageBox::Ok});
}

void ShowError(const QString& message) {
  QString text = message;
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  AskBox({ApplicationTitle(), text, QMessageBox::Critical, QMessageBox::Ok});
}

}  // namespace ortava::ui
