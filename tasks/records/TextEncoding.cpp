#include "tasks/records/TextEncoding.h"

#include <cstdint>
#include <cstring>

#include "core/CodePage1250.h"
#include "tasks/records/InputChunk.h"

namespace ortava {
namespace {

// The continuation bytes that a UTF-8 lead byte needs and the range of the
// first of them (the others are 0x80..0xBF); none for a byte that cannot
// lead. The ranges leave out overlong forms, surrogates and code points
// beyond U+10FFFF.
struct Lead {
  std::size_t continuations = 0;
  unsigned char lowest = 0x80, highest = 0xBF;
  bool valid = false;
};

Lead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF, true};
  if (byte == 0xE0) return {2, 0xA0, 0xBF, true};
  if (byte == 0xED) return {2, 0x80, 0x9F, true};
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF, true};
  if (byte == 0xF0) return {3, 0x90, 0xBF, true};
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF, true};
  if (byte == 0xF4) return {3, 0x80, 0x8F, true};
  return {};
}

// The length of the valid UTF-8 character at the start of `bytes`, or 0.
std::size_t CharacterLength(std::string_view bytes) {
  const Lead lead = LeadOf(static_cast<unsigned char>(bytes[0]));
  if (!lead.valid || bytes.size() <= lead.continuations) return 0;
  for (std::size_t i = 1; i <= lead.continuations; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const unsigned char lowest = i == 1 ? lead.lowest : 0x80, highest = i == 1 ? lead.highest : 0xBF;
    if (byte < lowest || byte > highest) return 0;
  }
  return lead.continuations + 1;
}

// The bytes to which Windows-1250 gives no character.
bool IsUndefinedIn1250(unsigned char byte) {
  return byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
}

// The length of the run of ASCII bytes at the start of `bytes`, taken eight
// at a time: nearly every byte of an input is ASCII.
// Whether a text of fewer than 8 bytes, as most names are, is all ASCII: two
// reads that overlap as needed cover it without a loop.
bool ShortTextIsAscii(std::string_view bytes) {
  std::uint32_t first = 0, last = 0;
  if (bytes.size() >= 4) {
    std::memcpy(&first, bytes.data(), 4);
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
  } else if (!bytes.empty()) {
    first = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[bytes.size() / 2]) |
            static_cast<unsigned char>(bytes.back());
  }
  return ((first | last) & 0x80808080u) == 0;
}

std::size_t AsciiPrefix(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  if (bytes.size() < 8 && ShortTextIsAscii(bytes)) return bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1250";
}

TextEncoding LineEncoding(std::string_view line) {
  if (!IsBeyondAscii(line)) return TextEncoding::Windows1250;
  return IsValidText(line, TextEncoding::Utf8) ? TextEncoding::Utf8 : TextEncoding::Windows1250;
}

bool IsBeyondAscii(std::string_view bytes) { return AsciiPrefix(bytes) != bytes.size(); }

std::size_t Utf8CharacterLength(std::string_view bytes) { return CharacterLength(bytes); }

bool IsValidText(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Windows1250) {
    for (std::size_t i = AsciiPrefix(bytes); i < bytes.size(); ++i) {
      if (IsUndefinedIn1250(static_cast<unsigned char>(bytes[i]))) return false;
    }
    return true;
  }
  for (std::size_t i = AsciiPrefix(bytes); i < bytes.size(); i += AsciiPrefix(bytes.substr(i))) {
    const std::size_t length = CharacterLength(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::size_t AppendCharacterAsUtf8(std::string& out, std::string_view bytes, TextEncoding encoding) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (encoding == TextEncoding::Windows1250) {
    AppendWindows1250AsUtf8(out, first);
    return 1;
  }
  if (first < 0x80) {
    out += char(first);
    return 1;
  }
  const std::size_t length = CharacterLength(bytes);
  if (length == 0) {
    out += "\xEF\xBF\xBD";  // U+FFFD for the one byte that no character starts with
    return 1;
  }
  out.append(bytes.substr(0, length));
  return length;
}

std::string ToUtf8(std::string_view bytes, TextEncoding encoding) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) i += AppendCharacterAsUtf8(text, bytes.substr(i), encoding);
  return text;
}

void SkipByteOrderMark(std::FILE* file, std::string& readAhead) {
  readAhead.clear();
  ReadAhead(file, readAhead, kUtf8ByteOrderMark.size());
  if (readAhead == kUtf8ByteOrderMark) readAhead.clear();
}

}  // namespace ortava
