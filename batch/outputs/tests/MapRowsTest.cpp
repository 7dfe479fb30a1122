#include "batch/outputs/MapRows.h"

#include <span>
#include <string>

#include <gtest/gtest.h>

#include "core/GeoidGrid.h"
#include "tasks/run/TaskDefinitions.h"

namespace ortava::batch {
namespace {

// Each located record is a point of its place, status and task, named in
// UTF-8 whatever its line's encoding; a record without a place is none.
TEST(MapRowsTest, LocatedRecordsArePointsNamedInUtf8) {
  const GeoidGrid grid;  // zeros over the model's area: its points are computed
  const struct {
    int task;
    std::string line;
    bool point;
    gis::RowStatus status;
    std::string name;  // UTF-8
    double latitude, longitude;
  } cases[] = {
      {1, "A100 51 32 18 19 36 3.6", true, gis::RowStatus::Computed, "A100", 51.5383333, 19.601},
      {1, "\xA3\xF3\x64\x9F 52 13 4.5 21 0 1.25", true, gis::RowStatus::Computed,
       "\xC5\x81\xC3\xB3\x64\xC5\xBA", 52.2179167, 21.0003472},  // Łódź in Windows-1250
      {1, "Ko\xC5\x9B\x63iuszko 50 3 0 19 56 0", true, gis::RowStatus::Computed, "Ko\xC5\x9B\x63iuszko",
       50.05, 19.9333333},
      {2, "Wilno 54 41 13 25 16 47 152.4", true, gis::RowStatus::Outside, "Wilno", 54.6869444, 25.2797222},
      // Task 2 reads a height: a record faulty in it alone keeps its place.
      {2, "Wysoko 51 32 18 19 36 3.6 12x", true, gis::RowStatus::Faulty, "Wysoko", 51.5383333, 19.601},
      {1, std::string(300, 'N') + " 51 32 18 19 36 3.6", true, gis::RowStatus::Computed,
       std::string(300, 'N'), 51.5383333, 19.601},  // longer than a name put down in one piece
      {1, "Zle 51 32 18 19 3x 3.6", false, {}, "", 0, 0},
      {1, "Biegun 95 0 0 19 0 0", false, {}, "", 0, 0},
      {1, "", false, {}, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TaskComputation computation{kTasks[std::size_t(c.task - 1)], grid, FrameOption::Etrf89PL,
                                      FrameLabel(FrameOption::Etrf89PL)};
    const MapRows rows(computation);
    CoordinateRecord record;
    std::string results, out;
    const LineResult result = ComputeRecordLine(computation, c.line, record, results);
    rows.AppendRecord(out, c.line, result, record);
    GrowingBuffer pointBytes, names;
    ReadMapRows(out, pointBytes, names);
    const std::span<const gis::MapPoint> points = MapPointsIn(pointBytes);
    ASSERT_EQ(points.size(), c.point ? 1u : 0u);
    if (!c.point) continue;
    EXPECT_EQ(points[0].status, c.status);
    EXPECT_EQ(points[0].task, c.task);
    EXPECT_EQ(names.bytes(), c.name);
    EXPECT_EQ(points[0].nameBytes, c.name.size());
    EXPECT_NEAR(points[0].latitude(), c.latitude, 1e-7);
    EXPECT_NEAR(points[0].longitude(), c.longitude, 1e-7);
  }
}

// The points of several chunks follow one another, each name after the
// names of the points before it.
TEST(MapRowsTest, PointsOfSeveralChunksKeepTheirOrderAndNames) {
  const GeoidGrid grid;
  const TaskComputation computation{kTasks[0], grid, FrameOption::Etrf89PL,
                                    FrameLabel(FrameOption::Etrf89PL)};
  const MapRows rows(computation);
  GrowingBuffer pointBytes, names;
  for (const std::string chunk : {"P1 51 0 0 19 0 0\nP22 51 0 0 19 0 1\n", "P333 51 0 0 19 0 2\n"}) {
    std::string out;
    for (std::size_t at = 0; at < chunk.size();) {
      const std::size_t end = chunk.find('\n', at);
      const std::string line = chunk.substr(at, end - at);
      CoordinateRecord record;
      std::string results;
      rows.AppendRecord(out, line, ComputeRecordLine(computation, line, record, results), record);
      at = end + 1;
    }
    ReadMapRows(out, pointBytes, names);
  }
  const std::span<const gis::MapPoint> points = MapPointsIn(pointBytes);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(names.bytes(), "P1P22P333");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i].nameBytes, i + 2);
    EXPECT_NEAR(points[i].longitude(), 19 + double(i) / 3600, 1e-7);
  }
}

}  // namespace
}  // namespace ortava::batch
