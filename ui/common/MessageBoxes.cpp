#include "ui/common/MessageBoxes.h"

#include <utility>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/common/FittedPaths.h"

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

// The widest line the box can show on its screen. Qt's box lets its text grow
// to min(width - 480, 1000) pixels, to the whole width on a screen of at most
// 1024, and puts the icon and the margins beside it.
int RoomForALine(const QMessageBox& box) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const int width = screen ? screen->availableGeometry().width() : 800;
  constexpr int kIconAndMargins = 160;
  return width <= 1024 ? width - kIconAndMargins : qMin(width - 480, 1000) - kIconAndMargins / 2;
}

}  // namespace

void SetApplicationTitle(const QString& title) {
  Title() = title;
  // The name, not the display name: Qt would append a display name to every window caption.
  QCoreApplication::setApplicationName(title);
}

QString ApplicationTitle() { return Title(); }

ScopedBoxAnswerer::ScopedBoxAnswerer(BoxAnswerer answerer)
    : ScopedReplacement(Answerer(), std::move(answerer)) {}

std::unique_ptr<QMessageBox> CreateBox(const BoxRequest& request) {
  auto box = std::make_unique<QMessageBox>(request.icon, request.caption, QString(), request.buttons);
  const QString fitted = FitPathsToWidth(request.text, QFontMetrics(box->font()), RoomForALine(*box));
  box->setText(KeepPathsWhole(fitted));
  if (fitted != request.text) {
    // The whole text for the reader, in the details and as the tooltip.
    box->setDetailedText(request.text);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      label->setToolTip(request.text);
  }
  box->setWindowModality(Qt::ApplicationModal);
  // Editor windows stay on top; a box below one of them could not be reached.
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  return box;
}

QMessageBox::StandardButton AskBox(const BoxRequest& request) {
  if (Answerer()) return Answerer()(request);
  const std::unique_ptr<QMessageBox> box = CreateBox(request);
  const int answer = box->exec();
  return box->clickedButton() ? QMessageBox::StandardButton(answer) : QMessageBox::NoButton;
}

void ShowNoticeBox(const QString& text) {
  AskBox({ApplicationTitle(), text, QMessageBox::NoIcon, QMessageBox::Ok});
}

void ShowInformationBox(const QString& text) {
  AskBox({QStringLiteral("Information"), text, QMessageBox::Information, QMessageBox::Ok});
}

void ShowErrorBox(const QString& message) {
  QString text = message;
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  AskBox({ApplicationTitle(), text, QMessageBox::Critical, QMessageBox::Ok});
}

}  // namespace ortava::ui
