#include "batch/outputs/GisRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "tasks/fields/FieldWriters.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/fields/ResultLines.h"
#include "tasks/records/FieldSplitter.h"
#include "tasks/records/InputForm.h"
#include "tasks/records/PointName.h"

namespace ortava::batch {
namespace {

static_assert(kHeightDecimals == kValueDecimals,
              "the GIS columns hold the values as the result lines print them");
static_assert(kNumberRoom >= fields::FixedRoom(0, kDegreeDecimals) &&
              kNumberRoom >= fields::FixedRoom(0, kValueDecimals));

// The coordinate fields of `line` as they stand in it, after its name.
// `coordinateFields`: six for degrees, minutes and seconds, two for the other forms.
std::string_view CoordinatesOf(std::string_view line, std::size_t coordinateFields) {
  const char* at = line.data();
  const char* end = at + line.size();
  SkipSeparators(at, end);
  SkipField(at, end);
  SkipSeparators(at, end);
  const char* first = at;
  const char* last = at;
  for (std::size_t field = 2; field <= coordinateFields + 1 && at != end; ++field) {
    SkipField(at, end);
    last = at;
    SkipSeparators(at, end);
  }
  return {first, std::size_t(last - first)};
}

// The same for a record of the standard form, from where its reading ended
// (the end of its last field, the height when the task reads one) back to
// the end of its name; and its height's field, when the task reads one.
std::string_view StandardCoordinatesOf(std::string_view line, std::string_view name,
                                       const CoordinateRecord& record, std::string_view* height) {
  const char* first = name.data() + name.size();
  SkipSeparators(first, line.data() + line.size());
  const char* const end = line.data() + record.FieldsEnd;
  const char* last = end;
  if (height != nullptr) {
    while (last != first && !IsFieldSeparator(last[-1])) --last;
    *height = {last, std::size_t(end - last)};
    while (last != first && IsFieldSeparator(last[-1])) --last;
  }
  return {first, std::size_t(last - first)};
}

// The same for a spreadsheet's line: fields between single separators (a
// run of blanks is one), a quoted one up to its closing quote.
std::string_view SpreadsheetCoordinatesOf(std::string_view line, char separator,
                                          std::size_t coordinateFields) {
  std::size_t at = 0;
  auto skipBlanks = [&] {
    while (at < line.size() && line[at] == ' ') ++at;
  };
  auto skipField = [&] {
    skipBlanks();
    if (at < line.size() && line[at] == '"') {
      for (++at; at < line.size(); ++at) {
        if (line[at] != '"') continue;
        if (at + 1 < line.size() && line[at + 1] == '"') {
          ++at;
        } else {
          break;
        }
      }
    }
    while (at < line.size() && line[at] != separator) ++at;
  };
  auto skipSeparator = [&] {
    ++at;
    if (separator == ' ') skipBlanks();
  };
  skipField();
  if (at >= line.size()) return {};
  skipSeparator();
  const std::size_t first = at;
  std::size_t last = first;
  for (std::size_t field = 2; field <= coordinateFields + 1 && at < line.size(); ++field) {
    if (field > 2) skipSeparator();
    skipField();
    last = at;
  }
  return line.substr(first, last - first);
}

// Where a value is written as a number, it must be one that a double holds.
std::optional<long double> AsWritten(long double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<double>::max()) return std::nullopt;
  return value;
}

// The same of a computed value; one with decided digits always is.
std::optional<PrintedValue> AsWritten(long double value, const std::optional<DecidedDigits>& digits) {
  if (!digits && !AsWritten(value)) return std::nullopt;
  return PrintedValue{value, digits};
}

}  // namespace

void Locate(GisRecord& row, const CoordinateRecord& record) {
  row.latitude = ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds) / 3600.0L;
  row.longitude = ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds) / 3600.0L;
  row.located = std::fabs(row.latitude) <= 90 && std::fabs(row.longitude) <= 180;
}

gis::RowStatus RowStatusOf(RecordStatus status) {
  switch (status) {
    case RecordStatus::Computed:
      return gis::RowStatus::Computed;
    case RecordStatus::Outside:
      return gis::RowStatus::Outside;
    case RecordStatus::Faulty:
    case RecordStatus::Skipped:
      break;
  }
  return gis::RowStatus::Faulty;
}

std::string_view GisRecord::StatusText() const {
  switch (status) {
    case RecordStatus::Computed:
      return "ok";
    case RecordStatus::Outside:
      return "outside";
    case RecordStatus::Faulty:
    case RecordStatus::Skipped:
      break;
  }
  return "faulty";
}

std::string_view TrimmedLabel(std::string_view label) {
  std::size_t first = label.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return label.substr(first, label.find_last_not_of(' ') + 1 - first);
}

std::optional<GisRecord> DescribeRecord(const TaskComputation& computation, std::string_view line,
                                        const LineResult& result, const CoordinateRecord& record) {
  // Made where the caller keeps it: a record is a few hundred bytes.
  std::optional<GisRecord> described;
  if (result.status == RecordStatus::Skipped) return described;
  GisRecord& row = described.emplace();
  row.task = computation.task.number;
  row.status = result.status;
  row.frame = TrimmedLabel(computation.frameLabel);
  row.encoding = LineEncoding(line);
  const std::size_t coordinateFields = CoordinateFieldCount(computation.form);
  thread_local std::string unquotedName;
  row.name = WholeName(line, computation.form, unquotedName);
  row.name16 = row.name.substr(0, kMaxNameBytes);
  // A faulty record's coordinates are in its line, which is written whole:
  // a huge faulty line is copied into a table once, not twice.
  if (result.status == RecordStatus::Faulty) {
    row.faultyLine = line;
    // A record of task 2 or 3 may be faulty in its height alone: its point is known.
    thread_local CoordinateRecord point;
    if (computation.task.readsHeight && ParseCoordinateLine(line, false, point) == LineOutcome::Record) {
      Locate(row, point);
    }
    return described;
  }
  const InputForm& form = computation.form;
  std::string_view heightWritten;
  row.coordinates =
      form.standard()    ? StandardCoordinatesOf(line, row.name, record,
                                              computation.task.readsHeight ? &heightWritten : nullptr)
      : form.spreadsheet ? SpreadsheetCoordinatesOf(line, static_cast<char>(form.separator), coordinateFields)
                         : CoordinatesOf(line, coordinateFields);
  Locate(row, record);
  if (computation.task.readsHeight) row.height = HeightAsRead{record.Height, heightWritten};
  if (result.status == RecordStatus::Computed) {
    const auto digits = [&result](DecidedDigits PrintedValues::*which) {
      return result.printed ? std::optional(*result.printed.*which) : std::nullopt;
    };
    row.heightAnomaly = AsWritten(result.heightAnomaly, digits(&PrintedValues::heightAnomaly));
    switch (computation.task.value) {
      case TaskValue::HeightAnomaly:
        break;
      case TaskValue::NormalHeight:
        row.normalHeight = AsWritten(result.value, digits(&PrintedValues::value));
        break;
      case TaskValue::EllipsoidalHeight:
        row.ellipsoidalHeight = AsWritten(result.value, digits(&PrintedValues::value));
        break;
    }
  }
  return described;
}

char* WriteDegrees(char* at, const long double& degrees) {
  // Nearly every place is rounded directly and written here as its three
  // integer digits at most and its nine decimals; WriteFixed writes the rest.
  constexpr std::uint64_t kUnit = fields::kWholePowersOfTen[kDegreeDecimals];
  const fields::StoredReal stored = fields::ReadStoredReal(degrees);
  fields::DecimalDigits kept;
  if (!fields::RoundToDecimalsDirectly(stored, kDegreeDecimals, kept) || kept.digits >= 1000 * kUnit) {
    return fields::WriteFixed(at, degrees, 0, kDegreeDecimals);
  }
  if (stored.negative) *at++ = '-';
  const auto whole = static_cast<unsigned>(kept.digits / kUnit);
  auto decimals = static_cast<unsigned>(kept.digits % kUnit);
  if (whole >= 100) *at++ = static_cast<char>('0' + whole / 100);
  if (whole >= 10) *at++ = static_cast<char>('0' + whole / 10 % 10);
  *at++ = static_cast<char>('0' + whole % 10);
  *at++ = '.';
  static_assert(kDegreeDecimals % 2 == 1);
  for (int place = kDegreeDecimals - 2; place >= 1; place -= 2) {  // two digits at a time, backwards
    std::memcpy(at + place, &fields::kDigitPairs[2 * (decimals % 100)], 2);
    decimals /= 100;
  }
  at[0] = static_cast<char>('0' + decimals);
  return at + kDegreeDecimals;
}

namespace {

bool AllDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Where a real field is written as a plain decimal of at most this many
// significant digits, no other decimal of as few digits lies within a unit
// of the last place of the extended real nearest to it (2^-63 of it, less
// than 10^-17): that value's shortest text has these digits.
constexpr std::size_t kShortestFromDigits = 17;

}  // namespace

char* WriteHeight(char* at, const HeightAsRead& height) {
  // The reader takes a plain decimal to the extended real nearest to it, and
  // std::to_chars writes the shortest text that reads back as that value:
  // from the written digits, fixed or with an exponent, whichever is shorter
  // (fixed on a tie).
  std::string_view text = height.written;
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if ((integer.empty() && fraction.empty()) || !AllDigits(integer) || !AllDigits(fraction)) {
    return std::to_chars(at, at + kNumberRoom, height.value).ptr;  // the longest is about 30 characters
  }
  // The digits as one run, the point after `integer.size()` of them.
  char digits[kNumberRoom];
  if (integer.size() + fraction.size() > sizeof digits)
    return std::to_chars(at, at + kNumberRoom, height.value).ptr;
  std::copy(fraction.begin(), fraction.end(), std::copy(integer.begin(), integer.end(), digits));
  const std::string_view all(digits, integer.size() + fraction.size());
  const std::size_t first = all.find_first_not_of('0');
  if (negative) *at++ = '-';
  if (first == std::string_view::npos) {
    *at++ = '0';
    return at;
  }
  const std::size_t last = all.find_last_not_of('0');
  const std::size_t count = last + 1 - first;
  if (count > kShortestFromDigits) {
    return std::to_chars(at - negative, at - negative + kNumberRoom, height.value).ptr;
  }
  const std::string_view significant = all.substr(first, count);
  // The value is 0.d₁d₂… × 10^(exponent + 1), d₁ the first significant digit.
  const auto exponent = static_cast<long>(integer.size()) - static_cast<long>(first) - 1;
  const std::size_t exponentDigits = std::max<std::size_t>(2, std::to_string(std::labs(exponent)).size());
  const std::size_t withExponent = 1 + (count > 1 ? count : 0) + 2 + exponentDigits;
  const std::size_t fixed =
      exponent >= 0 ? std::max(std::size_t(exponent) + 1, count) + (count > std::size_t(exponent) + 1 ? 1 : 0)
                    : 1 + std::size_t(-exponent) + count;
  if (fixed <= withExponent) {
    if (exponent >= 0) {
      const std::size_t whole = std::size_t(exponent) + 1;
      for (std::size_t i = 0; i < std::max(whole, count); ++i) {
        if (i == whole) *at++ = '.';
        *at++ = i < count ? significant[i] : '0';
      }
    } else {
      *at++ = '0';
      *at++ = '.';
      at = std::fill_n(at, -exponent - 1, '0');
      at = std::copy(significant.begin(), significant.end(), at);
    }
    return at;
  }
  *at++ = significant.front();
  if (count > 1) {
    *at++ = '.';
    at = std::copy(significant.begin() + 1, significant.end(), at);
  }
  *at++ = 'e';
  *at++ = exponent < 0 ? '-' : '+';
  if (std::labs(exponent) < 10) *at++ = '0';
  return std::to_chars(at, at + 8, std::labs(exponent)).ptr;
}

char* WritePrinted(char* at, const PrintedValue& value) {
  if (value.digits) return fields::WriteDecided(at, *value.digits, 0, kValueDecimals);
  char* const end = fields::WriteFixed(at, value.exact, 0, kValueDecimals);
  // The sign's blank of the scientific form.
  const auto blanks = std::size_t(std::find_if(at, end, [](char c) { return c != ' '; }) - at);
  std::memmove(at, at + blanks, std::size_t(end - at) - blanks);
  return end - blanks;
}

double PrintedAsDouble(const PrintedValue& value) {
  return value.digits ? DecidedAsDouble(*value.digits, kValueDecimals)
                      : FixedAsDouble(value.exact, kValueDecimals);
}

}  // namespace ortava::batch
