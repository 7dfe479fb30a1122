/*
 * Carries text between files and the editor, with "\n" line ends in memory and CR LF on disk.
 * Loading reads all the bytes, judges them as UTF-8 or Windows-1250, decodes them and collapses
 * the line ends; the judged encoding is handed out so that a caller can save in the same one.
 * Saving encodes first and only then creates, fills and commits a ResultFile, stopping at the
 * first failure. Failures come back as finished messages, and printing to PDF words its own with
 * the same function.
 */
#include "ui/Unit4/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <QTextDocument>

#include "core/SystemError.h"
#include "tasks/run/FileReason.h"
#include "tasks/run/ResultFile.h"
#include "ui/Unit4/Windows1250.h"
#include "ui/common/DisplayPath.h"

namespace ortava::ui {
namespace {

// The reason for the error, without trailing blanks and periods.
QString Reason(const std::error_code& error) {
  QString text = QString::fromStdString(ReasonText(error));
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'.')) --end;
  return text.left(end);
}

QString CannotOpen(const std::filesystem::path& path, const std::error_code& error) {
  // Both values go into one arg() call, so a "%2" inside the path is left as it is; two chained
  // calls would replace it.
  return QStringLiteral("Cannot open file \"%1\". %2").arg(DisplayPath(path), Reason(error));
}

// "Znak "→" (U+2192) w wierszu 2": the character at `at` and its line.
QString DescribeCharacter(const QString& text, qsizetype at) {
  char32_t code = text[at].unicode();
  qsizetype length = 1;
  // A character beyond U+FFFF takes two units: D83D DE00 is joined to U+1F600 and shown whole,
  // where one half alone would be unreadable.
  if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    code = QChar::surrogateToUcs4(text[at], text[at + 1]);
    length = 2;
  }
  const qsizetype line = text.left(at).count(u'\n') + 1;
  return QStringLiteral("Znak \"%1\" (U+%2) w wierszu %3")
      .arg(text.mid(at, length), QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper(),
           QString::number(line));
}

QString UnencodableCharacter(const std::filesystem::path& path, const QString& text, qsizetype at) {
  return QStringLiteral("%1 nie należy do strony kodowej Windows-1250; plik \"%2\" nie został zapisany")
      .arg(DescribeCharacter(text, at), DisplayPath(path));
}

// Qt drops a byte-order mark at the start; kept, the file is written back as it was.
QString FromUtf8KeepingTheMark(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // The second test avoids a doubled mark should the decoder have kept it.
  if (bytes.startsWith(QByteArrayView(kUtf8ByteOrderMark.data(), qsizetype(kUtf8ByteOrderMark.size()))) &&
      !text.startsWith(QChar::ByteOrderMark))
    text.prepend(QChar::ByteOrderMark);
  return text;
}

QByteArray Encoded(const QString& text, TextEncoding encoding, qsizetype* failedAt, bool* encoded) {
  if (encoding == TextEncoding::Utf8) {
    *encoded = true;
    return text.toUtf8();
  }
  // Only this branch can fail; failedAt then tells the caller which character to name.
  std::optional<QByteArray> bytes = EncodeWindows1250(text, failedAt);
  *encoded = bytes.has_value();
  return bytes ? std::move(*bytes) : QByteArray();
}

// Every byte of the file; other programs may read it meanwhile.
std::optional<QByteArray> ReadWholeFile(const std::filesystem::path& path, std::error_code& error) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    error = SystemError();
    return std::nullopt;
  }
  QByteArray bytes;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error = SystemError();
  } else if (S_ISDIR(status.st_mode)) {
    // open() accepts a directory for reading, so it is turned away here with an error of its own.
    error = {EISDIR, std::generic_category()};
  } else {
    // The size is only a hint for the reservation. The loop reads until read() returns 0, so a
    // file that has grown meanwhile is still read to its end.
    if (S_ISREG(status.st_mode)) bytes.reserve(qsizetype(status.st_size));
    constexpr qsizetype kPiece = 1 << 20;
    for (;;) {
      const qsizetype done = bytes.size();
      // Room for a full piece is added, then cut back to what arrived. With full reads, 1,500,000
      // bytes come as 1,048,576, then 451,424, then 0, which ends the loop.
      bytes.resize(done + kPiece);
      const ssize_t got = ::read(descriptor, bytes.data() + done, std::size_t(kPiece));
      bytes.resize(done + (got > 0 ? qsizetype(got) : 0));
      if (got == 0) break;
      // An interrupted read has added nothing, as the size is back at done, so the loop simply
      // tries again.
      if (got < 0 && errno != EINTR) {
        error = SystemError();
        break;
      }
    }
  }
  ::close(descriptor);
  // After an error the bytes read so far are dropped; a caller never gets part of a file.
  if (error) return std::nullopt;
  return bytes;
}

// Each CR LF becomes LF, in place: a large text is never copied.
void CollapseLineEnds(QString& text) {
  QChar* const begin = text.data();
  const QChar* const end = begin + text.size();
  QChar* out = begin;
  for (const QChar* in = begin; in != end; ++in) {
    // Only a CR directly before an LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a lone CR
    // stays. Writing never overtakes reading, so one buffer is enough.
    if (*in == u'\r' && in + 1 != end && in[1] == u'\n') continue;
    *out++ = *in;
  }
  text.truncate(out - begin);
}

}  // namespace

// On failure *error is written without a null check, so it must point to a string; encoding may be
// null and is set only on success.
std::optional<QString> LoadTextFile(const std::filesystem::path& path, QString* error,
                                    TextEncoding* encoding) {
  std::error_code failure;
  QString text;
  {
    const std::optional<QByteArray> bytes = ReadWholeFile(path, failure);
    if (!bytes) {
      *error = CannotOpen(path, failure);
      return std::nullopt;
    }
    // The whole file judged as one text, by the computation's own rule.
    const TextEncoding judged =
        LineEncoding(std::string_view(bytes->constData(), std::size_t(bytes->size())));
    text = judged == TextEncoding::Utf8 ? FromUtf8KeepingTheMark(*bytes) : DecodeWindows1250(*bytes);
    if (encoding) *encoding = judged;
  }  // the bytes go before the text is worked on
  CollapseLineEnds(text);
  return text;
}

bool SaveTextFile(const std::filesystem::path& path, const QString& text, QString* error,
                  TextEncoding encoding) {
  qsizetype failedAt = 0;
  bool encoded = false;
  // Encoding comes before the file is touched, so a character that doesn't fit leaves an existing
  // file as it was.
  QByteArray bytes = Encoded(text, encoding, &failedAt, &encoded);
  if (!encoded) {
    *error = UnencodableCharacter(path, text, failedAt);
    return false;
  }
  // Working on the bytes is correct in both encodings, since the byte 0A stands for nothing but a
  // line feed, even within UTF-8 sequences. The text should hold bare "\n": a "\r\n" would end up
  // as "\r\r\n".
  bytes.replace('\n', "\r\n");
  ResultFile file;
  std::error_code failure = file.Create(path);
  if (!failure) failure = file.Append(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  if (!failure) failure = file.Commit();
  if (failure) {
    *error = CannotCreateMessage(path, failure);
    return false;
  }
  return true;
}

std::optional<QString> CharacterOutsideWindows1250(const QString& text) {
  qsizetype at = 0;
  // The encoded bytes are thrown away; only whether and where the encoding fails matters.
  if (EncodeWindows1250(text, &at)) return std::nullopt;
  return DescribeCharacter(text, at);
}

QString CannotCreateMessage(const std::filesystem::path& path, const std::error_code& error) {
  return QStringLiteral("Cannot create file \"%1\". %2").arg(DisplayPath(path), Reason(error));
}

QString TextOfDocument(const QTextDocument& document) {
  // The raw text keeps no-break spaces, which toPlainText() would turn into ordinary ones. Its
  // separators are replaced one for one, so character positions don't shift.
  QString text = document.toRawText();
  // Paragraphs are separated by U+2029; U+2028 is the line break of Shift+Enter.
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return text;
}

}  // namespace ortava::ui
