// A point's name: field 1 of its line as written (the whole name), and the
// name of at most 16 characters that the result lines hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tasks/records/InputForm.h"

namespace ortava {

// The name field of the result lines, in characters.
inline constexpr std::size_t kNameCharacters = 16;

// The name that a result line holds of the whole name `field` of `line`:
// its first 16 characters in the line's encoding (LineEncoding). Those of
// ASCII and Windows-1250 are bytes; those of a UTF-8 line are whole letters,
// so that the name is never cut inside one and a letter of two bytes takes
// one column. `extraBytes` are the bytes beyond the characters (UTF-8's
// continuation bytes), by which the 16-column field is widened.
struct ResultName {
  std::string_view text;
  std::size_t extraBytes = 0;
  bool cut = false;  // the whole name was longer
};
ResultName CutName(std::string_view field, std::string_view line);

namespace detail {
ResultName CutNameBeyondAscii(std::string_view field, std::string_view line);
}

// The usual name is ASCII in its first 16 bytes: cut there, with no look at the line.
inline ResultName CutName(std::string_view field, std::string_view line) {
  const std::size_t head = field.size() < kNameCharacters ? field.size() : kNameCharacters;
  unsigned char high = 0;
  for (std::size_t i = 0; i < head; ++i) high |= static_cast<unsigned char>(field[i]);
  if (high < 0x80) return {field.substr(0, head), 0, field.size() > head};
  return detail::CutNameBeyondAscii(field, line);
}

// Field 1 of `line` of `form` as written: the whole name, before any cut. A
// spreadsheet's field loses its quotes and the blanks around it, its doubled
// quotes undone in `scratch`.
std::string_view WholeName(std::string_view line, const InputForm& form, std::string& scratch);

}  // namespace ortava
