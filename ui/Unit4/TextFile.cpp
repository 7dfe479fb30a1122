#include "ui/Unit4/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include "ui/Unit4/Windows1250.h"

namespace ortava::ui {
namespace {

// The system's text for an error about the file at the path, without its
// trailing blanks and periods. The message names the path already, so where
// the system's text names it too ("Existing file /x/bl is not writable") the
// file's name stands in for it.
QString Reason(const QString& path, QString systemText) {
  if (!path.isEmpty()) systemText.replace(path, QFileInfo(path).fileName());
  qsizetype end = systemText.size();
  while (end > 0 && (systemText[end - 1] == u' ' || systemText[end - 1] == u'.')) --end;
  return systemText.left(end);
}

QString CannotCreate(const QString& path, const QString& systemText) {
  return QStringLiteral("Cannot create file \"%1\". %2").arg(path, Reason(path, systemText));
}

QString CannotOpen(const QString& path, const QString& systemText) {
  return QStringLiteral("Cannot open file \"%1\". %2").arg(path, Reason(path, systemText));
}

QString UnencodableCharacter(const QString& path, const QString& text, qsizetype at) {
  char32_t code = text[at].unicode();
  qsizetype length = 1;
  if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    code = QChar::surrogateToUcs4(text[at], text[at + 1]);
    length = 2;
  }
  const qsizetype line = text.left(at).count(u'\n') + 1;
  return QStringLiteral(
             "Znak \"%1\" (U+%2) w wierszu %3 nie należy do strony kodowej Windows-1250; plik \"%4\" nie "
             "został zapisany")
      .arg(text.mid(at, length), QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper(),
           QString::number(line), path);
}

// Writes through a file of its own beside the target, renamed over it at the
// end, so that a failure leaves the old file whole.
bool WriteReplacing(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    *error = CannotCreate(path, file.errorString());
    return false;
  }
  return true;
}

// A device or pipe is written in place: renaming over it would put a regular
// file where the device was.
bool WriteInPlace(const QString& path, const QByteArray& bytes, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
      file.write(bytes) != bytes.size()) {
    *error = CannotCreate(path, file.errorString());
    return false;
  }
  file.close();
  return true;
}

}  // namespace

std::optional<QString> LoadTextFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = CannotOpen(path, file.errorString());
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = CannotOpen(path, file.errorString());
    return std::nullopt;
  }
  QString text = DecodeWindows1250(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

bool SaveTextFile(const QString& path, const QString& text, QString* error) {
  qsizetype failedAt = 0;
  std::optional<QByteArray> bytes = EncodeWindows1250(text, &failedAt);
  if (!bytes) {
    *error = UnencodableCharacter(path, text, failedAt);
    return false;
  }
  bytes->replace('\n', "\r\n");
  const QFileInfo target(path);
  if (target.exists() && !target.isFile() && !target.isDir()) return WriteInPlace(path, *bytes, error);
  return WriteReplacing(path, *bytes, error);
}

QString TextOfDocument(const QTextDocument& document) {
  QString text = document.toRawText();
  // Paragraphs are separated by U+2029; U+2028 is the line break of Shift+Enter.
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return text;
}

}  // namespace ortava::ui
