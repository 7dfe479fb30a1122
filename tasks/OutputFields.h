// Right-aligned fixed-width fields of the result files. Each appends to `out`;
// none fails and none ever cuts a field. The Write forms put the same fields
// straight into a line being built, so that a whole result line is written
// with one adjustment of its buffer's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ExtendedPrecision.h"

namespace ortava {

inline constexpr std::string_view kLineEnd = "\r\n";

void FormatText(std::string& out, std::string_view text, int width);
void FormatInteger(std::string& out, std::int32_t value, int width);
void FormatFixed(std::string& out, long double value, int width, int decimals);

// Room that WriteText, WriteInteger and WriteFixed need at `at`: some of it
// may be scratch past the end that they return. At most kFieldScratch more
// than the widest field that they write.
inline constexpr std::size_t kFieldScratch = 64;
constexpr std::size_t FieldRoom(int width, int decimals = 0) {
  return std::size_t(width > 16 ? width : 16) + std::size_t(decimals > 0 ? decimals : 0) + kFieldScratch;
}
char* WriteText(char* at, std::string_view text, int width);  // room: the wider of width and text
char* WriteInteger(char* at, std::int32_t value, int width);
char* WriteFixed(char* at, long double value, int width, int decimals);

}  // namespace ortava
