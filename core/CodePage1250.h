// Windows-1250, the single-byte code page of every data file: the character
// of each byte. The five bytes the code page leaves undefined stand for the C1
// control characters of the same value, so every byte has a character and
// distinct bytes have distinct characters.
#pragma once

#include <string>
#include <string_view>

namespace ortava {

// The Unicode character of `byte`.
char16_t Windows1250Character(unsigned char byte);

// The character of `byte`, appended to `out` in UTF-8.
void AppendWindows1250AsUtf8(std::string& out, unsigned char byte);

// The bytes read as Windows-1250, written as UTF-8.
std::string Windows1250ToUtf8(std::string_view bytes);

}  // namespace ortava
