#include "ui/common/MessageBoxes.h"

#include <utility>

#include <QCoreApplication>
#include <QRegularExpression>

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

// In a part in double quotes every blank becomes a no-break space and a word
// joiner stands between any two characters, so that the line breaking finds
// no place to break there. Both are invisible: the box looks as with the
// plain text.
QString KeepQuotedPartsWhole(const QString& text) {
  constexpr QChar kNoBreakSpace(0x00A0);
  constexpr QChar kWordJoiner(0x2060);
  static const QRegularExpression kQuoted(QStringLiteral("\"[^\"]*\""));
  QString shown;
  qsizetype done = 0;
  for (const QRegularExpressionMatch& match : kQuoted.globalMatch(text)) {
    shown += text.mid(done, match.capturedStart() - done);
    const QString part = match.captured();
    for (qsizetype i = 0; i < part.size(); ++i) {
      if (i > 0 && !part[i].isLowSurrogate()) shown += kWordJoiner;
      shown += part[i] == u' ' ? kNoBreakSpace : part[i];
    }
    done = match.capturedEnd();
  }
  return shown + text.mid(done);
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
  auto box = std::make_unique<QMessageBox>(request.icon, request.caption, KeepQuotedPartsWhole(request.text),
                                           request.buttons);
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
