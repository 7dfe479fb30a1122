#include "batch/outputs/RunMapFile.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "batch/gis/TypedRows.h"
#include "batch/outputs/GisFormats.h"
#include "batch/outputs/GisRecord.h"
#include "batch/outputs/ModelExport.h"
#include "tasks/records/PointName.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/ByteDigest.h"
#include "tasks/run/FileMessages.h"

namespace ortava::batch {
namespace {

constexpr std::size_t kDigestShown = 12;  // hexadecimal digits of the model's SHA-256

// "2026-12-20", the day in UTC.
std::string Today() {
  const std::chrono::year_month_day day{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  auto twoDigits = [](unsigned value) {
    return std::string(1, char('0' + value / 10)) + char('0' + value % 10);
  };
  return std::to_string(int(day.year())) + "-" + twoDigits(unsigned(day.month())) + "-" +
         twoDigits(unsigned(day.day()));
}

// The SHA-256 of the model as loaded: its values as the file holds them,
// little-endian, never the file read again.
std::string DigestOfValues(const std::vector<std::int32_t>& values) {
  ByteDigest digest;
  std::string bytes;
  bytes.reserve(values.size() * sizeof(std::int32_t));
  for (std::int32_t value : values) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char((std::uint32_t(value) >> shift) & 0xFF));
  }
  digest.Update(bytes);
  return digest.Finish().sha256;
}

gis::RowStatus MapStatus(RecordStatus status) {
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

// A name for a label, in UTF-8; a NUL, at which Cairo would end the text, as U+FFFD.
void AppendName(std::string& out, std::string_view bytes, TextEncoding encoding) {
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] > '\0' && bytes[i] <= '~') ++i;
  out.append(bytes.data(), i);  // most names whole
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

// `row` as a gis::MapPoint and its name after it.
void AppendPoint(std::string& out, const GisRecord& row) {
  gis::MapPoint point;
  point.latitudeUnits = gis::MapPoint::Units(double(row.latitude));
  point.longitudeUnits = gis::MapPoint::Units(double(row.longitude));
  point.status = MapStatus(row.status);
  point.task = std::uint8_t(row.task);
  const std::size_t at = out.size();
  out.append(sizeof point, '\0');
  AppendName(out, row.name, row.encoding);
  point.nameBytes = std::uint32_t(out.size() - at - sizeof point);
  std::memcpy(out.data() + at, &point, sizeof point);
}

// What the map takes of a record, made on the workers: a located record's
// place, status and task as a gis::MapPoint, its name's bytes after it. It
// reads neither the value nor N', so the task keeps its double computation;
// of a record that the runner read, only the place and the name are made,
// none of the other columns.
class MapRows : public RecordListener {
 public:
  explicit MapRows(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override {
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
    row.encoding = LineEncoding(line);
    Locate(row, record);
    if (row.located) AppendPoint(out, row);
  }
  bool NeedsExactValues() const override { return false; }

 private:
  TaskComputation computation_;
};

}  // namespace

const RecordListener& RunMapFile::ListenerFor(const TaskComputation& computation) {
  grid_ = &computation.grid;
  frame_ = TrimmedLabel(computation.frameLabel);
  listener_ = std::make_unique<MapRows>(computation);
  return *listener_;
}

void RunMapFile::Write(std::string_view rows) {
  while (!rows.empty()) {
    gis::MapPoint point;
    std::memcpy(&point, rows.data(), sizeof point);
    names_.append(rows.substr(sizeof point, point.nameBytes));
    points_.push_back(point);
    rows.remove_prefix(sizeof point + point.nameBytes);
  }
}

std::optional<std::string> RunMapFile::Close() {
  if (!grid_ || !file_.isOpen()) {  // no task ran: no map
    Abandon();
    return std::nullopt;
  }
  const std::vector<std::int32_t> values = GridValues(*grid_);
  gis::MapRequest request;
  request.model = {values.data(), kGridRows, kGridColumns};
  request.points = std::move(points_);
  request.names = std::move(names_);
  request.format = LowerExtension(path_);
  request.wholeModel = job_.wholeModel;
  request.title = job_.name;
  request.frameLabel = frame_;
  request.modelDigest = DigestOfValues(values).substr(0, kDigestShown);
  request.date = Today();
  std::string bytes, failure;
  if (!module_.DrawMap(request, bytes, failure)) {
    Abandon();
    return CannotCreate(path_, failure);
  }
  file_.Append(0, bytes);
  return file_.Commit();
}

}  // namespace ortava::batch
