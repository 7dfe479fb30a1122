// One input line as a coordinate record, and how a line is classified.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ExtendedPrecision.h"

namespace ortava {

inline constexpr std::size_t kMaxNameBytes = 16;

// A real field's digits as written, when it has no exponent (its digits then
// are its decimal value exactly), for an output that can print the number
// back from them: views into the line that was read, valid while it is.
struct WrittenDigits {
  bool known = false;         // false: the field had an exponent, or nobody read it
  bool negative = false;      // a "-" was written, also before a zero
  std::string_view integer;   // without leading zeros; empty for a zero part
  std::string_view fraction;  // the decimals as written, trailing zeros too
};

struct CoordinateRecord {
  std::string Name;  // first 16 bytes of field 1
  std::int32_t BDegrees = 0, BMinutes = 0;
  long double BSeconds = 0;
  std::int32_t LDegrees = 0, LMinutes = 0;
  long double LSeconds = 0;
  long double Height = 0;      // metres; only when the task reads heights
  std::size_t FieldsEnd = 0;   // where the fields read end in the line (standard form): the rest follows
  std::size_t FieldCount = 0;  // of the line, as FormFields::count() tells them (the other forms)
  WrittenDigits BSecondsDigits, LSecondsDigits;  // of BSeconds and LSeconds
};

enum class LineOutcome { Record, Skipped, Faulty };

// Fills `record` when the outcome is Record; after Faulty some of its numbers
// may have changed, and after Skipped it is untouched.
LineOutcome ParseCoordinateLine(std::string_view line, bool withHeight, CoordinateRecord& record);

}  // namespace ortava
