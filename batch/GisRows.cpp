/*
 * Turns the outcome of one record into text for GIS software. DescribeRecord is the common step:
 * it settles which fields a record has, already as UTF-8 or decimal text, and leaves the others
 * unset. The CSV and GeoJSON listeners then lay those fields out, each appending to the caller's
 * buffer and keeping nothing between records. An empty number stays an empty cell in CSV but
 * becomes null in JSON.
 */
#include "batch/GisRows.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "batch/ExactText.h"
#include "core/CodePage1250.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/fields/ResultLines.h"

namespace ortava::batch {
namespace {

// Nine decimals of a degree are about 0.1 mm along a meridian.
constexpr int kDegreeDecimals = 9;

// With 52, 30 and 0 the value is 189000 / 3600 and the text 52.500000000; the zeros stay, as the
// precision is fixed.
std::string DecimalDegrees(std::int32_t degrees, std::int32_t minutes, long double seconds) {
  long double value = ToArcSeconds(degrees, minutes, seconds) / 3600.0L;
  std::string text(64, '\0');
  while (true) {  // longer only for seconds in the billions and beyond
    std::to_chars_result written = std::to_chars(text.data(), text.data() + text.size(), value,
                                                 std::chars_format::fixed, kDegreeDecimals);
    if (written.ec == std::errc()) {
      text.resize(std::size_t(written.ptr - text.data()));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// Accepts the text only when the whole of it is one finite number: empty text, a trailing
// character, inf and nan give nothing.
std::optional<double> AsDouble(const std::string& text) {
  double value;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A spreadsheet evaluates a cell that begins so as a formula.
bool StartsLikeFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes
// doubled. A text cell that a spreadsheet would take for a formula is quoted
// after a leading ', which keeps it text.
void AppendCsvField(std::string& out, std::string_view field, bool text = false) {
  // The text =A1 is written as "'=A1" with the quotes, and a"b as "a""b".
  const bool guarded = text && StartsLikeFormula(field);
  if (!guarded && field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  if (guarded) out += '\'';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

nlohmann::ordered_json NumberOrNull(const std::string& text) {
  std::optional<double> value = AsDouble(text);
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// The result is a view into the caller's characters; a label of blanks alone gives an empty one.
std::string_view TrimmedLabel(std::string_view label) {
  std::size_t first = label.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return label.substr(first, label.find_last_not_of(' ') + 1 - first);
}

std::optional<GisRecord> DescribeRecord(const TaskComputation& computation, std::string_view line,
                                        const LineResult& result, const CoordinateRecord& record) {
  GisRecord row;
  switch (result.status) {
    case RecordStatus::Skipped:
      return std::nullopt;
    case RecordStatus::Faulty:
      // A faulty record keeps just its status and its line, since its fields may not have been
      // read.
      row.status = "faulty";
      row.line = Windows1250ToUtf8(line);
      return row;
    case RecordStatus::Outside:
      // Outside the allowed area there is a position but no result, so value stays unset.
      row.status = "outside";
      break;
    case RecordStatus::Computed:
      row.status = "ok";
      FormatFixed(row.value, result.value, 0, kValueDecimals);
      row.value.erase(0, row.value.find_first_not_of(' '));  // the sign's blank of the scientific form
      break;
  }
  row.name = Windows1250ToUtf8(record.Name);
  row.latitude = DecimalDegrees(record.BDegrees, record.BMinutes, record.BSeconds);
  row.longitude = DecimalDegrees(record.LDegrees, record.LMinutes, record.LSeconds);
  if (computation.task.readsHeight) row.height = ExactText(record.Height);
  return row;
}

void CsvRows::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                           const CoordinateRecord& record) const {
  std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
  if (!row) return;
  out += std::to_string(computation_.task.number);
  out += ',';
  AppendCsvField(out, row->name, true);
  // These cells go without the formula guard: a value such as -0.5 begins with a minus and would
  // otherwise turn into text.
  for (std::string_view field :
       {std::string_view(row->latitude), std::string_view(row->longitude), std::string_view(row->height),
        std::string_view(row->value), row->status, TrimmedLabel(computation_.frameLabel)}) {
    out += ',';
    AppendCsvField(out, field);
  }
  out += ',';
  AppendCsvField(out, row->line, true);
  out += "\r\n";
}

void GeoJsonFeatures::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                                   const CoordinateRecord& record) const {
  std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
  // No feature at all for these, whereas the CSV table still has a row for a faulty record.
  if (!row || row->status == "faulty") return;
  std::optional<double> latitude = AsDouble(row->latitude), longitude = AsDouble(row->longitude);
  // A position off the globe, such as latitude 95, is left out as well.
  if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return;

  // A GeoJSON position has the longitude first. dump throws on text that is not UTF-8, so the name
  // must have been converted by now.
  nlohmann::ordered_json feature = {
      {"type", "Feature"},
      {"geometry", {{"type", "Point"}, {"coordinates", {*longitude, *latitude}}}},
      {"properties",
       {
           {"task", computation_.task.number},
           {"name", row->name},
           {"height", NumberOrNull(row->height)},
           {"value", NumberOrNull(row->value)},
           {"status", row->status},
           {"frame", TrimmedLabel(computation_.frameLabel)},
       }},
  };
  out += kSeparator;
  out += '\n';
  out += feature.dump();
}

}  // namespace ortava::batch
