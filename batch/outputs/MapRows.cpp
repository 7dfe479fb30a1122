#include "batch/outputs/MapRows.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "batch/outputs/GisRecord.h"
#include "tasks/records/PointName.h"
#include "tasks/records/TextEncoding.h"

namespace ortava::batch {
namespace {

// How many bytes at the start of `bytes` are printable ASCII (or control
// bytes other than NUL), the same in UTF-8.
std::size_t PlainPrefix(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] > '\0' && bytes[i] <= '~') ++i;
  return i;
}

// A name for a label, in UTF-8; a NUL, at which Cairo would end the text, as U+FFFD.
void AppendName(std::string& out, std::string_view bytes, TextEncoding encoding) {
  std::size_t i = PlainPrefix(bytes);
  out.append(bytes.data(), i);
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c > '\0' && c <= '~') {
      out += c;
      ++i;
    } else if (c == '\0') {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      i += AppendCharacterAsUtf8(out, bytes.substr(i), encoding);
    }
  }
}

// `row` as a gis::MapPoint and its name after it: most names, short and in
// plain ASCII, with the point in one piece.
void AppendPoint(std::string& out, const GisRecord& row) {
  constexpr std::size_t kShortName = 240;
  gis::MapPoint point;
  point.latitudeUnits = gis::MapPoint::Units(double(row.latitude));
  point.longitudeUnits = gis::MapPoint::Units(double(row.longitude));
  point.status = RowStatusOf(row.status);
  point.task = std::uint8_t(row.task);
  if (row.name.size() <= kShortName && PlainPrefix(row.name) == row.name.size()) {
    point.nameBytes = std::uint32_t(row.name.size());
    char bytes[sizeof point + kShortName];
    std::memcpy(bytes, &point, sizeof point);
    std::memcpy(bytes + sizeof point, row.name.data(), row.name.size());
    out.append(bytes, sizeof point + row.name.size());
    return;
  }
  const std::size_t at = out.size();
  out.append(sizeof point, '\0');
  AppendName(out, row.name, row.encoding);
  point.nameBytes = std::uint32_t(out.size() - at - sizeof point);
  std::memcpy(out.data() + at, &point, sizeof point);
}

}  // namespace

void MapRows::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                           const CoordinateRecord& record) const {
  if (result.status == RecordStatus::Faulty) {
    const std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
    if (row && row->located) AppendPoint(out, *row);
    return;
  }
  if (result.status == RecordStatus::Skipped) return;
  // Scratch of the thread's, of which only what is set here is read.
  thread_local GisRecord row;
  thread_local std::string unquotedName;
  row.task = computation_.task.number;
  row.status = result.status;
  row.name = WholeName(line, computation_.form, unquotedName);
  // The line's encoding matters only to a name beyond ASCII.
  row.encoding = IsBeyondAscii(row.name) ? LineEncoding(line) : TextEncoding::Windows1250;
  Locate(row, record);
  if (row.located) AppendPoint(out, row);
}

void ReadMapRows(std::string_view rows, GrowingBuffer& points, GrowingBuffer& names) {
  while (!rows.empty()) {
    gis::MapPoint point;
    std::memcpy(&point, rows.data(), sizeof point);
    points.Append(rows.substr(0, sizeof point));
    names.Append(rows.substr(sizeof point, point.nameBytes));
    rows.remove_prefix(sizeof point + point.nameBytes);
  }
}

// The points were copied in whole by memcpy, which makes them there; the
// memory is a page's start, aligned for any of them.
std::span<const gis::MapPoint> MapPointsIn(const GrowingBuffer& points) {
  return {reinterpret_cast<const gis::MapPoint*>(points.bytes().data()),
          points.bytes().size() / sizeof(gis::MapPoint)};
}

}  // namespace ortava::batch
