#include "tasks/records/TextEncoding.h"

#include <emmintrin.h>

#include <bit>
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
  // Every Polish letter takes two bytes: a lead of 0xC2..0xDF and one continuation.
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first >= 0xC2 && first <= 0xDF && bytes.size() >= 2) {
    return (static_cast<unsigned char>(bytes[1]) & 0xC0) == 0x80 ? 2 : 0;
  }
  const Lead lead = LeadOf(first);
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

// Where the first byte beyond ASCII lies in the 16 bytes at `at`: 16 when none does.
unsigned FirstHighByte(const char* at) {
  const auto high =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
  return high == 0 ? 16 : unsigned(std::countr_zero(high));
}

// The length of the run of ASCII bytes at the start of `bytes`, taken sixteen
// at a time: nearly every byte of an input is ASCII.
std::size_t AsciiPrefix(std::string_view bytes) {
  const std::size_t size = bytes.size();
  if (size < 16) {
    if (size < 8 && ShortTextIsAscii(bytes)) return size;
    std::size_t i = 0;
    while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
  }
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    if (const unsigned first = FirstHighByte(bytes.data() + at); first < 16) return at + first;
  }
  if (at == size) return size;
  // The last sixteen bytes, overlapping some that are known to be ASCII.
  return size - 16 + FirstHighByte(bytes.data() + size - 16);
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
