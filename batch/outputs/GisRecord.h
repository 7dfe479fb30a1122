// What the GIS outputs tell of one record of a task, gathered without
// allocating: views into the input line and numbers. Every format writes the
// same columns from it, each column meaning one thing in every task.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/gis/GisColumns.h"
#include "batch/gis/TypedRows.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/RecordComputation.h"

namespace ortava::batch {

// A computed value as a result line prints it (kValueDecimals): from the
// digits that the double computation decided where it did, else from the
// exact value.
struct PrintedValue {
  long double exact = 0;
  std::optional<DecidedDigits> digits;
};

// A height as read: its value and its field as the input wrote it (of a
// record of the standard form; empty otherwise).
struct HeightAsRead {
  long double value = 0;
  std::string_view written;
};

struct GisRecord {
  int task = 0;
  RecordStatus status = RecordStatus::Computed;  // never Skipped
  // Bytes of the input line, in its encoding: the name whole (a spreadsheet's
  // unquoted) and the first 16 bytes of it that a result line holds, which
  // may end inside a UTF-8 letter.
  std::string_view name, name16, coordinates, faultyLine;
  TextEncoding encoding = TextEncoding::Windows1250;  // of the line (LineEncoding)
  // A point with a sensible latitude and longitude; a record with none (a
  // faulty one whose B and L could not be read, or B beyond ±90° or L beyond
  // ±180°) has no place on a map.
  bool located = false;
  long double latitude = 0, longitude = 0;  // degrees
  std::optional<HeightAsRead> height;
  // Computed only: N' and the task's value, as the result line prints them
  // (a value that no double holds is left out).
  std::optional<PrintedValue> heightAnomaly, normalHeight, ellipsoidalHeight;
  std::string_view frame;  // the label without its blanks

  std::string_view StatusText() const;
};

// Nothing for a skipped line. Views into `line`, or into a buffer of the
// thread that the next call reuses.
std::optional<GisRecord> DescribeRecord(const TaskComputation& computation, std::string_view line,
                                        const LineResult& result, const CoordinateRecord& record);

// Sets `located`, `latitude` and `longitude` of `row` from `record`, as
// DescribeRecord does.
void Locate(GisRecord& row, const CoordinateRecord& record);

// The status a typed row or a map point carries for a record of `status`.
gis::RowStatus RowStatusOf(RecordStatus status);

// The frame's label without its blanks: "ETRF-89(PL)".
std::string_view TrimmedLabel(std::string_view label);

// The texts of the numeric columns, each written at `at`, which has
// kNumberRoom bytes of room; each returns the end of its text.
inline constexpr std::size_t kNumberRoom = 64;
char* WriteDegrees(char* at, const long double& degrees);  // 9 decimals, for |degrees| <= 180
char* WriteHeight(char* at, const HeightAsRead& height);   // the shortest text that reads back as it
char* WritePrinted(char* at, const PrintedValue& value);   // as a result line prints it

// The double nearest to the printed value.
double PrintedAsDouble(const PrintedValue& value);

}  // namespace ortava::batch
