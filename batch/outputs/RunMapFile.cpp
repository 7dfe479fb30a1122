#include "batch/outputs/RunMapFile.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <span>

#include "batch/outputs/GisFormats.h"
#include "batch/outputs/GisRecord.h"
#include "batch/outputs/MapRows.h"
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
// little-endian, as they lie in memory here; never the file read again.
std::string DigestOfValues(std::span<const std::int32_t> values) {
  static_assert(std::endian::native == std::endian::little, "the values' bytes in the file's order");
  ByteDigest digest;
  digest.Update({reinterpret_cast<const char*>(values.data()), values.size() * sizeof(std::int32_t)});
  return digest.Finish().sha256;
}

}  // namespace

const RecordListener& RunMapFile::ListenerFor(const TaskComputation& computation) {
  grid_ = &computation.grid;
  frame_ = TrimmedLabel(computation.frameLabel);
  listener_ = std::make_unique<MapRows>(computation);
  return *listener_;
}

void RunMapFile::Write(std::string_view rows) { ReadMapRows(rows, points_, names_); }

std::optional<std::string> RunMapFile::Close() {
  if (!grid_ || !file_.isOpen()) {  // no task ran: no map
    Abandon();
    return std::nullopt;
  }
  // The grid's own values, row after row as the file holds them.
  const std::span<const std::int32_t> values(grid_->values(), kGridValues);
  gis::MapRequest request;
  request.model = {values.data(), kGridRows, kGridColumns};
  request.points = MapPointsIn(points_);
  request.names = names_.bytes();
  request.format = LowerExtension(path_);
  request.wholeModel = job_.wholeModel;
  request.title = job_.name;
  request.frameLabel = frame_;
  request.modelDigest = DigestOfValues(values).substr(0, kDigestShown);
  request.date = Today();
  std::string bytes, failure;
  const bool drawn = module_.DrawMap(request, bytes, failure);
  points_.Clear();
  names_.Clear();
  if (!drawn) {
    Abandon();
    return CannotCreate(path_, failure);
  }
  file_.Append(0, bytes);
  return file_.Commit();
}

}  // namespace ortava::batch
