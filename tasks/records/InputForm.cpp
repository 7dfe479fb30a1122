/*
 * Turns one line of coordinate input at a time into a CoordinateRecord, as an InputForm
 * prescribes. ParseFormLine has FormFields cut the line into text fields, then converts them by
 * position; the coordinate form decides which positions hold numbers and where the height stands.
 * Splitting, the check for an open quote and the fetch of a single field walk a spreadsheet line
 * with the same two helpers, so they agree on where its fields lie. The separator must be in the
 * form before a line is split, as FindSpreadsheetSeparator only returns its choice.
 */
#include "tasks/records/InputForm.h"

#include <algorithm>

#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"

namespace ortava {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text of blanks alone has to leave here, since there is no first character to cut from. Tabs
  // are kept.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// A number field's text with a spreadsheet's decimal comma as the point.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text, bool spreadsheet,
                                  std::optional<Number> (*parse)(std::string_view)) {
  // The text is copied only when a comma has to change. Each comma is replaced: "52,5" goes to the
  // parser as "52.5", "1,234,5" as "1.234.5".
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
    // Only ":5" to ":8" may follow the name: "pl2000:6" leaves ":6" and gives zone 6, while
    // "pl2000:9" and "pl20006" fall through to nullopt.
    if (text.size() == 2 && text[0] == ':' && text[1] >= '5' && text[1] <= '8') {
      form.pl2000Zone = text[1] - '0';
      return form;
    }
  }
  return std::nullopt;
}

// Spreadsheet and separator are not part of the name, so reading it back with ParseCoordinateForm
// restores the coordinates and the zone only.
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

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `mark` stands between two digits somewhere in `text`.
bool BetweenDigits(std::string_view text, char mark) {
  for (std::size_t i = text.find(mark); i != std::string_view::npos; i = text.find(mark, i + 1)) {
    // The bounds come first, so a mark at either end of the text never reads outside it: "52.5"
    // counts, ".5" and "5." do not.
    if (i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) return true;
  }
  return false;
}

// Steps over one field of a spreadsheet's line from `at` (its start, or just
// after the separator before it) up to the separator after it, or the line's
// end. The field, unquoted into `unquoted` when it was quoted.
std::string_view NextSpreadsheetField(std::string_view line, std::size_t& at, char separator,
                                      std::string& unquoted, bool& unclosedQuote) {
  // Blanks before an opening quote do not count.
  std::size_t start = at;
  while (start < line.size() && line[start] == ' ') ++start;
  // Only a quote that begins the field opens quoting; one further on, as in 5"x, is ordinary text.
  if (start < line.size() && line[start] == '"') {
    unquoted.clear();
    std::size_t i = start + 1;
    bool closed = false;
    for (; i < line.size(); ++i) {
      if (line[i] != '"') {
        unquoted += line[i];
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        // A doubled quote stands for one and does not close the field: "a""b" in quotes gives a"b.
        unquoted += '"';
        ++i;
      } else {
        closed = true;
        break;
      }
    }
    // The flag is only ever set here, never cleared, so callers start it at false and one open
    // quote marks the whole line.
    if (!closed) unclosedQuote = true;
    at = i < line.size() ? i + 1 : i;
    while (at < line.size() && line[at] != separator) ++at;  // after the closing quote
    // The view points into `unquoted` and holds only until that string is next changed.
    return unquoted;
  }
  std::size_t stop = start;
  while (stop < line.size() && line[stop] != separator) ++stop;
  const std::string_view field = TrimBlanks(line.substr(at, stop - at));
  at = stop;
  return field;
}

// Steps over the separator at `at`; a run of blanks is one.
void SkipSpreadsheetSeparator(std::string_view line, std::size_t& at, char separator) {
  // After a final separator `at` equals the line's size, and the walk then reads one more field,
  // an empty one.
  ++at;
  if (separator == ' ') {
    while (at < line.size() && line[at] == ' ') ++at;
  }
}

}  // namespace

SpreadsheetSeparator FindSpreadsheetSeparator(std::string_view lines) {
  std::size_t semicolons = 0, tabs = 0, commaFields = 0, blankFields = 0;
  bool pointBetweenDigits = false;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string_view::npos) end = lines.size();
    const std::string_view line = lines.substr(at, end - at);
    at = end + 1;
    // Semicolons and tabs are counted by lines that hold them, not by occurrences, so one line
    // full of tabs weighs no more than a line with one.
    semicolons += line.find(';') != std::string_view::npos;
    tabs += line.find('\t') != std::string_view::npos;
    commaFields += std::size_t(std::ranges::count(line, ',')) + 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A field starts at a character that is first in the line or follows a blank. "1, 52.5,
      // 21.3" makes 3 fields either way and its points decide for the comma; "P1 52,5 21,3" also
      // makes 3 either way, but without a point it goes to the blanks.
      if (line[i] != ' ' && line[i] != '\r' && (i == 0 || line[i - 1] == ' ')) ++blankFields;
    }
    pointBetweenDigits = pointBetweenDigits || BetweenDigits(line, '.');
  }
  if (semicolons > 0 || tabs > 0) {
    // A tie goes to the semicolon.
    return tabs > semicolons ? SpreadsheetSeparator::Tab : SpreadsheetSeparator::Semicolon;
  }
  // The comma where it makes more fields than the blanks do; where both make
  // as many, only when decimals are written with a point.
  if (commaFields > blankFields || (commaFields == blankFields && pointBetweenDigits))
    return SpreadsheetSeparator::Comma;
  return SpreadsheetSeparator::Blank;
}

std::string_view SeparatorName(SpreadsheetSeparator separator) {
  switch (separator) {
    case SpreadsheetSeparator::Semicolon:
      return "średnik";
    case SpreadsheetSeparator::Tab:
      return "tabulator";
    case SpreadsheetSeparator::Comma:
      return "przecinek";
    case SpreadsheetSeparator::Blank:
      return "odstęp";
  }
  return {};
}

bool EndsInsideQuotes(std::string_view text, SpreadsheetSeparator separator) {
  // Without a quote nothing can be open, which spares most lines the walk below.
  if (text.find('"') == std::string_view::npos) return false;
  const char mark = static_cast<char>(separator);
  std::size_t at = 0;
  if (mark == ' ') {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  std::string unquoted;
  bool unclosed = false;
  for (;;) {
    NextSpreadsheetField(text, at, mark, unquoted, unclosed);
    // An open quote runs to the end of the text, separators included, so it can only be found in
    // the last field: P1;"a;b ends inside quotes.
    if (unclosed || at >= text.size()) return unclosed;
    SkipSpreadsheetSeparator(text, at, mark);
  }
}

// The result points into `line` or into `scratch`, so both must outlive it unchanged. A number
// beyond the last field gives an empty view, and an open quote is not reported.
std::string_view SpreadsheetField(std::string_view line, SpreadsheetSeparator separator, std::size_t number,
                                  std::string& scratch) {
  const char mark = static_cast<char>(separator);
  std::size_t at = 0;
  if (mark == ' ') {
    while (at < line.size() && line[at] == ' ') ++at;
  }
  bool unclosed = false;
  for (std::size_t field = 1;; ++field) {
    const std::string_view text = NextSpreadsheetField(line, at, mark, scratch, unclosed);
    if (field == number) return text;
    if (at >= line.size()) return {};
    SkipSpreadsheetSeparator(line, at, mark);
  }
}

void FormFields::Split(std::string_view line, const InputForm& form) {
  count_ = 0;
  all_ = 0;
  unclosedQuote_ = false;
  if (!form.spreadsheet) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (SkipSeparators(p, end); p != end; SkipSeparators(p, end)) {
      const char* const start = p;
      SkipField(p, end);
      // Fields past the tenth are counted in `all_` but not stored.
      if (count_ < kKept) fields_[count_++] = std::string_view(start, std::size_t(p - start));
      ++all_;
    }
    return;
  }
  const char separator = static_cast<char>(form.separator);
  std::size_t at = 0, kept = 0;
  if (separator == ' ') {
    while (at < line.size() && line[at] == ' ') ++at;
  }
  std::string ignored;
  for (std::size_t field = 1;; ++field) {
    // Each kept field has its own string, as a shared one would be overwritten by the next quoted
    // field while an earlier view still pointed into it. The views hold until the next Split, or
    // until the line's bytes go.
    std::string& unquoted = field <= kKept ? unquoted_[field - 1] : ignored;
    const std::string_view text = NextSpreadsheetField(line, at, separator, unquoted, unclosedQuote_);
    if (field <= kKept) {
      fields_[field - 1] = text;
      // Remembering the last field with text drops the empty ones at the end but keeps those
      // between: "P1;;5;;" gives a count of 3 with field 2 empty.
      if (!text.empty()) kept = field;
    }
    if (!text.empty()) all_ = field;
    if (at >= line.size()) break;
    SkipSpreadsheetSeparator(line, at, separator);
  }
  count_ = kept;
}

std::size_t CoordinateFieldCount(const InputForm& form) {
  return form.coordinates == CoordinateForm::Dms ? 6 : 2;
}

// True for an empty line as well.
bool HoldsNoDigit(std::string_view line) {
  return std::none_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LineOutcome ParseFormLine(std::string_view line, const InputForm& form, bool withHeight, FormFields& fields,
                          CoordinateRecord& record, FormNumbers& numbers) {
  fields.Split(line, form);
  const std::string_view name = fields.Field(1);
  // Checked before the skip rule, so a line named "0" with an open quote is Faulty, not Skipped.
  if (fields.unclosedQuote()) return LineOutcome::Faulty;
  if (name == "0" || fields.count() < 2) return LineOutcome::Skipped;
  if (name.empty()) return LineOutcome::Faulty;  // a spreadsheet row whose first cell is empty

  const bool spreadsheet = form.spreadsheet;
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
    // Conversion stops at the first field that fails, so a Faulty line may leave the angles before
    // it already written to `record`.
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
    // Set explicitly, so that a reused record does not keep the height of an earlier line.
    record.Height = 0.0L;
  } else if (!real(next, record.Height)) {
    return LineOutcome::Faulty;
  }
  // Name and FieldCount are written only once all numbers have converted. FieldCount is the kept
  // count, at most 10 however many fields the line has.
  record.Name.assign(name.substr(0, kMaxNameBytes));
  record.FieldCount = fields.count();
  return LineOutcome::Record;
}

}  // namespace ortava
