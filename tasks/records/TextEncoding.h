// The encoding of an input file's text, for every text the program makes from
// it (tables, map layers, messages): UTF-8 when the input is valid UTF-8 and
// holds bytes beyond ASCII, Windows-1250 otherwise. The result files copy the
// input's bytes whatever the encoding.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace ortava {

enum class TextEncoding { Windows1250, Utf8 };

// "UTF-8" or "Windows-1250".
std::string_view EncodingName(TextEncoding encoding);

// The byte-order mark that some editors put at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Tells the encoding of a text given in pieces: a character may be split
// between two pieces.
class EncodingDetector {
 public:
  void Feed(std::string_view bytes);
  // The encoding of everything fed so far. A character left incomplete at
  // the end makes it Windows-1250, unless more text is to follow (`atEnd` false).
  TextEncoding Result(bool atEnd = true) const;

 private:
  std::size_t pending_ = 0;                       // continuation bytes still expected
  unsigned char lowest_ = 0x80, highest_ = 0xBF;  // the range of the next continuation byte
  bool beyondAscii_ = false;
  bool valid_ = true;
};

// The encoding of `bytes` alone.
TextEncoding DetectEncoding(std::string_view bytes);

// Whether `bytes` are whole characters of `encoding`: valid UTF-8, or no byte
// that Windows-1250 leaves undefined.
bool IsValidText(std::string_view bytes, TextEncoding encoding);

// `bytes` as UTF-8. Bytes that are no UTF-8 character become U+FFFD, so the
// text never holds a broken character.
std::string ToUtf8(std::string_view bytes, TextEncoding encoding);

// Appends to `out` in UTF-8 the character with which `bytes` (not empty)
// begin, U+FFFD for a byte that begins no UTF-8 character; returns how many
// bytes it took. For writers that escape the ASCII bytes as they go.
std::size_t AppendCharacterAsUtf8(std::string& out, std::string_view bytes, TextEncoding encoding);

// `bytes` without a UTF-8 character that a cut left incomplete at their end
// (a name cut to 16 bytes); Windows-1250 text is returned whole.
std::string_view WithoutCutCharacter(std::string_view bytes, TextEncoding encoding);

// Reads the whole of a seekable `file` from its current position and puts it
// back there, or, for a stream, the first `readAheadBytes` into `readAhead`,
// which must then be read before the rest of the stream; a UTF-8 byte-order
// mark at the start is stepped over (left out of `readAhead`). A read failure
// is left to the reading that follows, which meets it again.
TextEncoding DetectInputEncoding(std::FILE* file, std::string& readAhead,
                                 std::size_t readAheadBytes = 1024 * 1024);

}  // namespace ortava
