// The forms of input that the batch program reads beside the one of the
// standard files: B and L in decimal degrees or as plane coordinates in
// metres instead of degrees, minutes and seconds, and the export of a
// spreadsheet (fields separated by semicolons, tabs, commas or blanks, as
// each file shows, optionally in double quotes, with a decimal comma where
// the comma does not separate).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ExtendedPrecision.h"
#include "tasks/records/CoordinateRecord.h"

namespace ortava {

enum class CoordinateForm {
  Dms,      // degrees, minutes and seconds of B and L: the standard files' form
  Degrees,  // B and L in decimal degrees
  Pl2000,   // x (northing) and y (easting) in metres of PL-2000, zones 5 to 8
  Pl1992,   // x (northing) and y (easting) in metres of PL-1992
};

// The separator of a spreadsheet's fields, found in each input from its first
// lines (FindSpreadsheetSeparator). A run of blanks is one separator.
enum class SpreadsheetSeparator : char { Semicolon = ';', Tab = '\t', Comma = ',', Blank = ' ' };

struct InputForm {
  CoordinateForm coordinates = CoordinateForm::Dms;
  int pl2000Zone = 0;  // 5 to 8 when given; 0: from the leading digit of y
  bool spreadsheet = false;
  SpreadsheetSeparator separator = SpreadsheetSeparator::Semicolon;  // of a spreadsheet

  // The standard files' form, which the record reader's fast path reads.
  bool standard() const { return coordinates == CoordinateForm::Dms && !spreadsheet; }
  bool operator==(const InputForm&) const = default;
};

// "dms", "deg", "pl2000", "pl2000:5" to "pl2000:8" or "pl1992".
std::optional<InputForm> ParseCoordinateForm(std::string_view text);
// The text of the form's coordinates that ParseCoordinateForm reads.
std::string CoordinateFormName(const InputForm& form);

// The separator of a spreadsheet whose first lines are `lines` (a few kB of
// its start): the semicolon or the tab where the lines hold one (the one in
// more lines); else the comma where it makes more fields than blanks do, or
// as many and decimals are written with a point; blanks otherwise. As
// spreadsheet programs and CSV sniffers judge it: where the comma does not
// separate, a comma between digits is the decimal comma of a Polish
// spreadsheet.
SpreadsheetSeparator FindSpreadsheetSeparator(std::string_view lines);
// "średnik", "tabulator", "przecinek", "odstęp".
std::string_view SeparatorName(SpreadsheetSeparator separator);

// Whether a spreadsheet's text ends inside a quoted field (RFC 4180: a quote
// that opens a field, not closed): the line break after it belongs to the field.
bool EndsInsideQuotes(std::string_view text, SpreadsheetSeparator separator);

// Field `number` (from 1) of a spreadsheet's line, as FormFields gives it.
std::string_view SpreadsheetField(std::string_view line, SpreadsheetSeparator separator, std::size_t number,
                                  std::string& scratch);

// The fields of one line as written: views into the line, or into `unquoted`
// for a spreadsheet field whose doubled quotes were undone.
class FormFields {
 public:
  static constexpr std::size_t kKept = 10;  // more than any record reads

  // Splits `line`: at the standard separators, or at the form's separator
  // with RFC 4180 quotes for a spreadsheet; a spreadsheet field loses its
  // quotes and the blanks around it. Trailing empty fields are dropped.
  void Split(std::string_view line, const InputForm& form);

  std::size_t count() const { return count_; }
  // Fields of the line beyond those kept, and the kept ones: all it has.
  std::size_t allFields() const { return all_; }
  // A quote opened in the line and not closed before its end.
  bool unclosedQuote() const { return unclosedQuote_; }
  // Field `number`, from 1; empty beyond the count.
  std::string_view Field(std::size_t number) const {
    return number >= 1 && number <= count_ ? fields_[number - 1] : std::string_view();
  }

 private:
  std::array<std::string_view, kKept> fields_{};
  std::array<std::string, kKept> unquoted_{};
  std::size_t count_ = 0;
  std::size_t all_ = 0;
  bool unclosedQuote_ = false;
};

// The number fields of a record in a form other than the standard one,
// converted: B and L in degrees for Degrees, x and y in metres for the plane
// forms, and the height. A decimal comma is read as the point in a
// spreadsheet.
struct FormNumbers {
  long double first = 0, second = 0;
};

// Parses a line of `form` like ParseCoordinateLine: Skipped for a first field
// "0" or fewer than two fields, Faulty when a number does not convert or a
// spreadsheet's quote is not closed. A Record gets its name, height and
// FieldCount; its angles too in the DMS form, while for the others they are
// left for the caller and `numbers` holds the two coordinates.
LineOutcome ParseFormLine(std::string_view line, const InputForm& form, bool withHeight, FormFields& fields,
                          CoordinateRecord& record, FormNumbers& numbers);

// How many coordinate fields a record of `form` has: 6 or 2.
std::size_t CoordinateFieldCount(const InputForm& form);

// A spreadsheet's header: a line without any digit.
bool HoldsNoDigit(std::string_view line);

}  // namespace ortava
