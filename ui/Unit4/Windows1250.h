// Windows-1250, the single-byte code page of every data file. Each of the 256
// byte values decodes to one character and encodes back to the same byte, so
// a file read and written unchanged keeps every byte. The five bytes the code
// page leaves undefined map to the C1 control characters of the same value.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace ortava::ui {

QString DecodeWindows1250(const QByteArray& bytes);

// The bytes of the text, or nullopt when a character has no byte in the code
// page; then *failedAt (when given) is that character's index.
std::optional<QByteArray> EncodeWindows1250(QStringView text, qsizetype* failedAt = nullptr);

}  // namespace ortava::ui
