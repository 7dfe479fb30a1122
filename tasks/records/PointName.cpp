/*
 * Cuts the name out of a line, as a spreadsheet field or between separators.
 */
#include "tasks/records/PointName.h"

#include "tasks/records/FieldSplitter.h"

namespace ortava {

std::string_view WholeName(std::string_view line, const InputForm& form, std::string& scratch) {
  if (form.spreadsheet) return SpreadsheetField(line, form.separator, 1, scratch);
  const char* p = line.data();
  const char* const end = p + line.size();
  SkipSeparators(p, end);
  const char* const name = p;
  SkipField(p, end);
  // A view into `line`, not `scratch`: valid only while the line's bytes are.
  return {name, std::size_t(p - name)};
}

}  // namespace ortava
