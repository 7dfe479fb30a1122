// The forms of input that the batch program reads beside the one of the
// standard files: B and L in decimal degrees or as plane coordinates in
// metres instead of degrees, minutes and seconds, and the export of a
// spreadsheet (fields separated by semicolons or tabs, optionally in double
// quotes, with a decimal comma).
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

struct InputForm {
  CoordinateForm coordinates = CoordinateForm::Dms;
  int pl2000Zone = 0;  // 5 to 8 when given; 0: from the leading digit of y
  bool spreadsheet = false;

  // The standard files' form, which the record reader's fast path reads.
  bool standard() const { return coordinates == CoordinateForm::Dms && !spreadsheet; }
  bool operator==(const InputForm&) const = default;
};

// "dms", "deg", "pl2000", "pl2000:5" to "pl2000:8" or "pl1992".
std::optional<InputForm> ParseCoordinateForm(std::string_view text);
// The text of the form's coordinates that ParseCoordinateForm reads.
std::string CoordinateFormName(const InputForm& form);

// The fields of one line as written: views into the line, or into `unquoted`
// for a spreadsheet field whose doubled quotes were undone.
class FormFields {
 public:
  static constexpr std::size_t kKept = 10;  // more than any record reads

  // Splits `line`: at the standard separators, or at semicolons and tabs
  // with RFC 4180 quotes for a spreadsheet; a spreadsheet field loses its
  // quotes and the blanks around it. Trailing empty fields are dropped.
  void Split(std::string_view line, bool spreadsheet);

  std::size_t count() const { return count_; }
  // Field `number`, from 1; empty beyond the count.
  std::string_view Field(std::size_t number) const {
    return number >= 1 && number <= count_ ? fields_[number - 1] : std::string_view();
  }

 private:
  std::array<std::string_view, kKept> fields_{};
  std::array<std::string, kKept> unquoted_{};
  std::size_t count_ = 0;
};

// The number fields of a record in a form other than the standard one,
// converted: B and L in degrees for Degrees, x and y in metres for the plane
// forms, and the height. A decimal comma is read as the point in a
// spreadsheet.
struct FormNumbers {
  long double first = 0, second = 0;
};

// Parses a line of `form` like ParseCoordinateLine: Skipped for a first field
// "0" or fewer than two fields, Faulty when a number does not convert. For
// the DMS form `record` is filled as usual; for the others its angles are
// left for the caller and `numbers` holds the two coordinates.
LineOutcome ParseFormLine(std::string_view line, const InputForm& form, bool withHeight, FormFields& fields,
                          CoordinateRecord& record, FormNumbers& numbers);

// How many coordinate fields a record of `form` has: 6 or 2.
std::size_t CoordinateFieldCount(const InputForm& form);

// A spreadsheet's header: a line without any digit.
bool HoldsNoDigit(std::string_view line);

}  // namespace ortava
