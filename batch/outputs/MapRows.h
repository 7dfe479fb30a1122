// What the map takes of each record, made on the workers: a located
// record's place, status and task as a gis::MapPoint, then its name in
// UTF-8. It reads neither the value nor N', so the task keeps its double
// computation; of a record that the runner read, only the place and the
// name are made, none of the other columns of a GIS row.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "batch/gis/GisModule.h"
#include "batch/outputs/GrowingBuffer.h"
#include "tasks/run/RecordComputation.h"

namespace ortava::batch {

class MapRows : public RecordListener {
 public:
  explicit MapRows(const TaskComputation& computation) : computation_(computation) {}
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;
  bool NeedsExactValues() const override { return false; }

 private:
  TaskComputation computation_;
};

// Appends the points of `rows` to `points` and their names to `names`.
void ReadMapRows(std::string_view rows, GrowingBuffer& points, GrowingBuffer& names);
// The points that ReadMapRows appended to `points`.
std::span<const gis::MapPoint> MapPointsIn(const GrowingBuffer& points);

}  // namespace ortava::batch
