// Rows for GIS software, one for each record of a task, with the columns of
// kGisColumns: written straight into the output text as a CSV table (RFC
// 4180, UTF-8, CR LF) and GeoJSON features (RFC 7946), or typed for the GIS
// module. Texts are in UTF-8, a NUL in them as U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "tasks/run/RecordComputation.h"

namespace ortava::batch {

// How a table's cells are separated and its numbers written: RFC 4180 with
// commas and decimal points (--csv), or with semicolons and decimal commas,
// as a spreadsheet in a Polish locale opens it as columns (--sheet).
struct CsvDialect {
  char separator;
  bool decimalComma;
};
inline constexpr CsvDialect kCsvDialect{',', false}, kSheetDialect{';', true};

// The rows show a record's value and N′ only as its result line prints them.
class RowListener : public RecordListener {
 public:
  bool NeedsExactValues() const override { return false; }
  bool ReadsPrintedValues() const override { return true; }
};

class CsvRows : public RowListener {
 public:
  // The header line.
  static std::string Header(const CsvDialect& dialect = kCsvDialect);

  explicit CsvRows(const TaskComputation& computation, const CsvDialect& dialect = kCsvDialect)
      : computation_(computation), dialect_(dialect) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
  CsvDialect dialect_;
};

// Each feature begins with a comma, which the first one of a file must drop:
// features are separated, so a stateless listener cannot tell which is first.
// A record without a sensible latitude and longitude has a null geometry.
class GeoJsonFeatures : public RowListener {
 public:
  static constexpr std::string_view kHeader = "{\"type\":\"FeatureCollection\",\"features\":[";
  static constexpr std::string_view kFooter = "\n]}\n";
  static constexpr std::string_view kSeparator = ",";

  explicit GeoJsonFeatures(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
};

// The rows for the GIS module, typed as batch/gis/TypedRows.h describes.
class TypedRows : public RowListener {
 public:
  explicit TypedRows(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
};

}  // namespace ortava::batch
