#include "tasks/records/PointName.h"

#include "tasks/records/FieldSplitter.h"
#include "tasks/records/TextEncoding.h"

namespace ortava::detail {

ResultName CutNameBeyondAscii(std::string_view field, std::string_view line) {
  if (LineEncoding(line) != TextEncoding::Utf8) {
    return {field.substr(0, kNameCharacters), 0, field.size() > kNameCharacters};
  }
  // The line is valid UTF-8, and so is its field: every character is whole.
  std::size_t at = 0, characters = 0;
  while (at < field.size() && characters < kNameCharacters) {
    const std::size_t length = Utf8CharacterLength(field.substr(at));
    at += length == 0 ? 1 : length;
    ++characters;
  }
  return {field.substr(0, at), at - characters, at < field.size()};
}

}  // namespace ortava::detail

namespace ortava {

std::string_view WholeName(std::string_view line, const InputForm& form, std::string& scratch) {
  if (form.spreadsheet) return SpreadsheetField(line, form.separator, 1, scratch);
  const char* p = line.data();
  const char* const end = p + line.size();
  SkipSeparators(p, end);
  const char* const name = p;
  SkipField(p, end);
  return {name, std::size_t(p - name)};
}

}  // namespace ortava
