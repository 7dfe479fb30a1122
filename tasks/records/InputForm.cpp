/*
 * Turns one line of input, in whichever coordinate form is chosen, into a record's name,
 * coordinates and height. ParseFormLine drives the work: FormFields cuts the line, then fields are
 * taken by number and converted through ParseNumber. The caller owns the FormFields object and
 * each Split refills its views and strings, so a field has to be used before the next line is
 * split.
 */
#include "tasks/records/InputForm.h"

#include <algorithm>

#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"

namespace ortava {
namespace {

bool IsSpreadsheetSeparator(char c) { return c == ';' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// A number field's text with a spreadsheet's decimal comma as the point.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text, bool spreadsheet,
                                  std::optional<Number> (*parse)(std::string_view)) {
  // A second comma still fails: "1,234,5" becomes "1.234.5", and the grammar stops at the second
  // point. A whole number takes no point, so "5,0" is refused there.
  if (!spreadsheet || text.find(',') == std::string_view::npos) return parse(text);
  std::string pointed(text);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  return parse(pointed);
}

}  // namespace

std::optional<InputForm> ParseCoordinateForm(std::string_view text) {
  InputForm form;
  if (text == "dms") return form;
  if (text == "deg") {
    form.coordinates = CoordinateForm::Degrees;
    return form;
  }
  if (text == "pl1992") {
    form.coordinates = CoordinateForm::Pl1992;
    return form;
  }
  if (text.starts_with("pl2000")) {
    form.coordinates = CoordinateForm::Pl2000;
    text.remove_prefix(6);
    if (text.empty()) return form;
    // "pl2000:7" has ":7" left here and gives zone 7; ":9" or a bare "7" falls through to nullopt.
    if (text.size() == 2 && text[0] == ':' && text[1] >= '5' && text[1] <= '8') {
      form.pl2000Zone = text[1] - '0';
      return form;
    }
  }
  return std::nullopt;
}

// The spreadsheet flag is not part of the text, so parsing the name again gives a form with it
// off.
std::string CoordinateFormName(const InputForm& form) {
  switch (form.coordinates) {
    case CoordinateForm::Dms:
      return "dms";
    case CoordinateForm::Degrees:
      return "deg";
    case CoordinateForm::Pl2000:
      return form.pl2000Zone == 0 ? "pl2000" : "pl2000:" + std::to_string(form.pl2000Zone);
    case CoordinateForm::Pl1992:
      return "pl1992";
  }
  return {};
}

void FormFields::Split(std::string_view line, bool spreadsheet) {
  count_ = 0;
  if (!spreadsheet) {
    const char* p = line.data();
    const char* const end = p + line.size();
    // Separators are skipped before each field, so a run of them makes no empty field here, unlike
    // in a spreadsheet line.
    for (SkipSeparators(p, end); p != end && count_ < kKept; SkipSeparators(p, end)) {
      const char* const start = p;
      SkipField(p, end);
      fields_[count_++] = std::string_view(start, std::size_t(p - start));
    }
    return;
  }
  std::size_t at = 0, kept = 0;
  while (count_ < kKept) {
    // Blanks before an opening quote do not count.
    std::size_t start = at;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start < line.size() && line[start] == '"') {
      // Undoing doubled quotes makes text that the line does not hold in one piece ("a""b" becomes
      // a"b), so the field needs a string of its own for the view to point at.
      std::string& text = unquoted_[count_];
      text.clear();
      std::size_t i = start + 1;
      for (; i < line.size(); ++i) {
        if (line[i] != '"') {
          text += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          text += '"';
          ++i;
        } else {
          break;
        }
      }
      fields_[count_++] = text;
      // A quote that is not closed takes the rest of the line, and then there is nothing to step
      // over.
      at = i < line.size() ? i + 1 : i;
      while (at < line.size() && !IsSpreadsheetSeparator(line[at])) ++at;  // after the closing quote
    } else {
      std::size_t stop = at;
      while (stop < line.size() && !IsSpreadsheetSeparator(line[stop])) ++stop;
      fields_[count_++] = TrimBlanks(line.substr(at, stop - at));
      at = stop;
    }
    // "A;;5;;" splits into five fields and `kept` ends at 3. The empty second field stays, so that
    // 5 is still field 3.
    if (!fields_[count_ - 1].empty()) kept = count_;
    if (at >= line.size()) break;
    ++at;  // the separator
  }
  count_ = kept;
}

std::size_t CoordinateFieldCount(const InputForm& form) {
  return form.coordinates == CoordinateForm::Dms ? 6 : 2;
}

// An empty line also gives true.
bool HoldsNoDigit(std::string_view line) {
  return std::none_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LineOutcome ParseFormLine(std::string_view line, const InputForm& form, bool withHeight, FormFields& fields,
                          CoordinateRecord& record, FormNumbers& numbers) {
  fields.Split(line, form.spreadsheet);
  const std::string_view name = fields.Field(1);
  // A blank line has no fields and leaves here, before the next test could call it faulty.
  if (name == "0" || fields.count() < 2) return LineOutcome::Skipped;
  if (name.empty()) return LineOutcome::Faulty;  // a spreadsheet row whose first cell is empty

  const bool spreadsheet = form.spreadsheet;
  // A field beyond the count is empty and does not convert, so a line with too few numbers ends as
  // Faulty.
  auto whole = [&](std::size_t number, std::int32_t& value) {
    std::optional<std::int32_t> read = ParseNumber(fields.Field(number), spreadsheet, ParseWholeNumber);
    if (read) value = *read;
    return read.has_value();
  };
  auto real = [&](std::size_t number, long double& value) {
    std::optional<long double> read = ParseNumber(fields.Field(number), spreadsheet, ParseRealNumber);
    if (read) value = *read;
    return read.has_value();
  };
  std::size_t next;
  if (form.coordinates == CoordinateForm::Dms) {
    // Reading stops at the first number that fails, so a Faulty line can leave `record` partly
    // filled.
    if (!whole(2, record.BDegrees) || !whole(3, record.BMinutes) || !real(4, record.BSeconds) ||
        !whole(5, record.LDegrees) || !whole(6, record.LMinutes) || !real(7, record.LSeconds)) {
      return LineOutcome::Faulty;
    }
    next = 8;
  } else {
    if (!real(2, numbers.first) || !real(3, numbers.second)) return LineOutcome::Faulty;
    next = 4;
  }
  if (!withHeight) {
    // Set even when no height is read, so that a reused record does not keep the one of an earlier
    // line.
    record.Height = 0.0L;
  } else if (!real(next, record.Height)) {
    return LineOutcome::Faulty;
  }
  // The cut counts bytes and may fall inside a UTF-8 character.
  record.Name.assign(name.substr(0, kMaxNameBytes));
  return LineOutcome::Record;
}

}  // namespace ortava
