/*
 * Converts between bytes and UTF-16 text one unit at a time, so both sides have the same length
 * and an index in one is an index in the other. Decoding asks Windows1250Character for each byte.
 * Encoding passes ASCII through and looks the rest up in a sorted reverse of the upper half, built
 * once at first use.
 */
#include "ui/Unit4/Windows1250.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/CodePage1250.h"

namespace ortava::ui {
namespace {

using Pair = std::pair<char16_t, std::uint8_t>;

// The upper half sorted by character, for encoding.
const std::array<Pair, 128>& ByCharacter() {
  static const std::array<Pair, 128> table = [] {
    std::array<Pair, 128> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto byte = std::uint8_t(0x80 + i);
      pairs[i] = {Windows1250Character(byte), byte};
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  return table;
}

std::optional<char> ByteOf(char16_t c) {
  if (c < 0x80) return char(c);
  const auto& table = ByCharacter();
  // Byte 0 sorts before any other second member, so the search lands on c's pair whatever its
  // byte: for U+20AC it stops at {0x20AC, 0x80}.
  const auto it = std::lower_bound(table.begin(), table.end(), Pair{c, 0});
  if (it == table.end() || it->first != c) return std::nullopt;
  return char(it->second);
}

}  // namespace

QString DecodeWindows1250(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    text[i] = QChar(Windows1250Character(std::uint8_t(bytes[i])));
  }
  return text;
}

std::optional<QByteArray> EncodeWindows1250(QStringView text, qsizetype* failedAt) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const std::optional<char> byte = ByteOf(text[i].unicode());
    if (!byte) {
      if (failedAt) *failedAt = i;
      return std::nullopt;
    }
    bytes[i] = *byte;
  }
  return bytes;
}

}  // namespace ortava::ui
