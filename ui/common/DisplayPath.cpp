#include "ui/common/DisplayPath.h"

#include <QFile>

#include "core/CodePage1250.h"
#include "tasks/records/TextEncoding.h"

namespace ortava::ui {
namespace {

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// A run of bytes beyond ASCII that is not UTF-8, letter by letter.
void AppendWindows1250(QString& text, std::string_view run) {
  for (const char byte : run) {
    const auto value = static_cast<unsigned char>(byte);
    // The undefined bytes stand for C1 controls in the table; shown, they are no letter.
    const char16_t c = Windows1250Character(value);
    text += c < 0xA0 && c >= 0x80 ? QChar(QChar::ReplacementCharacter) : QChar(c);
  }
}

}  // namespace

QString DisplayText(std::string_view bytes) {
  QString text;
  text.reserve(qsizetype(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i;
    const bool ascii = IsAscii(bytes[i]);
    while (end < bytes.size() && IsAscii(bytes[end]) == ascii) ++end;
    const std::string_view run = bytes.substr(i, end - i);
    if (ascii) {
      text += QLatin1StringView(run.data(), qsizetype(run.size()));
    } else if (LineEncoding(run) == TextEncoding::Utf8) {
      text += QString::fromUtf8(run.data(), qsizetype(run.size()));
    } else {
      AppendWindows1250(text, run);
    }
    i = end;
  }
  return text;
}

QString DisplayPath(const std::filesystem::path& path) { return DisplayText(path.native()); }

std::filesystem::path PathFromText(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace ortava::ui
