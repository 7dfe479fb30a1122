// A point's name: field 1 of its line as written (the whole name), and the
// first 16 bytes of it that the result lines hold.
#pragma once

#include <string>
#include <string_view>

#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/InputForm.h"

namespace ortava {

// Whether the result line's 16 bytes of the whole UTF-8 name `field` end
// inside a letter: the byte after them continues one.
inline bool NameCutInsideLetter(std::string_view field) {
  return field.size() > kMaxNameBytes && (static_cast<unsigned char>(field[kMaxNameBytes]) & 0xC0) == 0x80;
}

// Field 1 of `line` of `form` as written: the whole name, before any cut. A
// spreadsheet's field loses its quotes and the blanks around it, its doubled
// quotes undone in `scratch`.
std::string_view WholeName(std::string_view line, const InputForm& form, std::string& scratch);

}  // namespace ortava
