// The encoding of an input's text, for every text the program makes from it
// (tables, map layers, messages, the editor's view): judged line by line, so
// that one line in another encoding spoils no other. The result files copy
// the input's bytes whatever the encoding.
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

// The encoding of one line (or of any text taken as one): UTF-8 when it is
// valid UTF-8 and holds bytes beyond ASCII, Windows-1250 otherwise. The one
// rule of the program: the runner and the batch program judge every line by
// it, the editor a whole file taken as one text.
TextEncoding LineEncoding(std::string_view line);

// Whether `bytes` hold a byte beyond ASCII.
bool IsBeyondAscii(std::string_view bytes);

// The length of the UTF-8 character with which `bytes` (not empty) begin, 0
// when they begin with none.
std::size_t Utf8CharacterLength(std::string_view bytes);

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

// Steps over a UTF-8 byte-order mark at the current position of `file`: the
// bytes taken to look for it that are not one go into `readAhead`, which must
// then be read before the rest of the file. A read failure is left to the
// reading that follows, which meets it again.
void SkipByteOrderMark(std::FILE* file, std::string& readAhead);

}  // namespace ortava
