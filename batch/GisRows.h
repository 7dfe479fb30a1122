// Rows for GIS software, one for each record of a task: a CSV table
// (RFC 4180, UTF-8, CR LF) and GeoJSON point features (RFC 7946).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tasks/run/RecordComputation.h"

namespace ortava::batch {

// What both formats tell of a record, as text; empty where a record has none.
struct GisRecord {
  std::string name;       // UTF-8
  std::string latitude;   // B in decimal degrees, 9 decimals
  std::string longitude;  // L likewise
  std::string height;     // the height as read (tasks 2 and 3)
  std::string value;      // as the result line prints it, without its alignment
  std::string_view status;
  std::string line;  // the whole input line in UTF-8, for a faulty record
};

// Nothing for a skipped line.
std::optional<GisRecord> DescribeRecord(const TaskComputation& computation, std::string_view line,
                                        const LineResult& result, const CoordinateRecord& record);

// The frame's label without its blanks: "ETRF-89(PL)".
std::string_view TrimmedLabel(std::string_view label);

class CsvRows : public RecordListener {
 public:
  static constexpr std::string_view kHeader =
      "task,name,latitude,longitude,height,value,status,frame,line\r\n";

  explicit CsvRows(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
};

// Each feature begins with a comma, which the first one of a file must drop:
// features are separated, so a stateless listener cannot tell which is first.
class GeoJsonFeatures : public RecordListener {
 public:
  static constexpr std::string_view kHeader = "{\"type\":\"FeatureCollection\",\"features\":[";
  static constexpr std::string_view kFooter = "\n]}\n";
  static constexpr std::string_view kSeparator = ",";

  explicit GeoJsonFeatures(const TaskComputation& computation) : computation_(computation) {}
  // Faulty records and records whose B and L are no latitude and longitude
  // (beyond ±90° or ±180°) get no feature.
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;

 private:
  TaskComputation computation_;
};

}  // namespace ortava::batch
