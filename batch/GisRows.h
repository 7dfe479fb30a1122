// Rows for GIS software, one for each record of a task, written straight into
// the output text: a CSV table (RFC 4180, UTF-8, CR LF) and GeoJSON features
// (RFC 7946), both with the columns of kGisColumns.
#pragma once

#include <string>
#include <string_view>

#include "tasks/run/RecordComputation.h"

namespace ortava::batch {

class CsvRows : public RecordListener {
 public:
  // The header line.
  static std::string Header();

  explicit CsvRows(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
};

// Each feature begins with a comma, which the first one of a file must drop:
// features are separated, so a stateless listener cannot tell which is first.
// A record without a sensible latitude and longitude has a null geometry.
class GeoJsonFeatures : public RecordListener {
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

// The rows for the GIS module, packed as batch/gis/PackedRows.h describes.
class PackedRows : public RecordListener {
 public:
  explicit PackedRows(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
};

}  // namespace ortava::batch
