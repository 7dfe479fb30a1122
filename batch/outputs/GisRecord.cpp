#include "batch/outputs/GisRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
// the end of its name.
std::string_view StandardCoordinatesOf(std::string_view line, std::string_view name,
                                       const CoordinateRecord& record, bool height) {
  const char* first = name.data() + name.size();
  SkipSeparators(first, line.data() + line.size());
  const char* last = line.data() + record.FieldsEnd;
  if (height) {
    while (last != first && !IsFieldSeparator(last[-1])) --last;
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

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void Locate(GisRecord& row, const CoordinateRecord& record) {
  row.latitude = ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds) / 3600.0L;
  row.longitude = ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds) / 3600.0L;
  row.located = std::fabs(row.latitude) <= 90 && std::fabs(row.longitude) <= 180;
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
  row.coordinates =
      form.standard()    ? StandardCoordinatesOf(line, row.name, record, computation.task.readsHeight)
      : form.spreadsheet ? SpreadsheetCoordinatesOf(line, static_cast<char>(form.separator), coordinateFields)
                         : CoordinatesOf(line, coordinateFields);
  Locate(row, record);
  if (computation.task.readsHeight) row.height = record.Height;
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
    std::memcpy(at + place, &kDigitPairs[2 * (decimals % 100)], 2);
    decimals /= 100;
  }
  at[0] = static_cast<char>('0' + decimals);
  return at + kDegreeDecimals;
}

char* WriteExact(char* at, const long double& value) {
  return std::to_chars(at, at + kNumberRoom, value).ptr;  // the longest is about 30 characters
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
