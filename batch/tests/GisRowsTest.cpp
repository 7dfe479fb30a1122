#include "batch/GisRows.h"

#include <string>

#include <gtest/gtest.h>

#include "core/GeoidGrid.h"
#include "tasks/run/TaskDefinitions.h"

namespace ortava::batch {
namespace {

// A faulty line of any length is written into its row once, in room made for
// it at its length: a row grown by doubling would hold it twice for a while
// and keep up to twice its size.
TEST(GisRowsTest, LongFaultyLineIsWrittenWholeIntoRoomOfItsLength) {
  // A quote, a control byte, "ł" in Windows-1250 and a NUL, each written
  // otherwise by every format (a NUL as U+FFFD in each).
  const std::string piece("a\"b\x01\xB3\0", 6);
  const GeoidGrid grid;  // a faulty line needs no model
  const TaskComputation computation{kTasks[0], grid, FrameOption::Etrf89PL,
                                    FrameLabel(FrameOption::Etrf89PL)};
  const CsvRows csv(computation);
  const GeoJsonFeatures geoJson(computation);
  const TypedRows typed(computation);
  const struct {
    const char* format;
    const RecordListener& rows;
    std::string piece;  // as the format writes it
  } formats[] = {
      {"CSV", csv, "a\"\"b\x01\xC5\x82\xEF\xBF\xBD"},
      {"GeoJSON", geoJson, "a\\\"b\\u0001\xC5\x82\xEF\xBF\xBD"},
      {"typed", typed, "a\"b\x01\xC5\x82\xEF\xBF\xBD"},
  };
  for (const std::size_t pieces : {20000u, 30000u, 50000u, 70000u}) {
    std::string line = "X 51 ";
    for (std::size_t i = 0; i < pieces; ++i) line += piece;
    CoordinateRecord record;
    std::string results;
    const LineResult result = ComputeRecordLine(computation, line, record, results);
    ASSERT_EQ(result.status, RecordStatus::Faulty);
    for (const auto& format : formats) {
      SCOPED_TRACE(std::string(format.format) + ", " + std::to_string(pieces) + " pieces");
      std::string expected = "X 51 ";
      for (std::size_t i = 0; i < pieces; ++i) expected += format.piece;
      std::string row;
      format.rows.AppendRecord(row, line, result, record);
      EXPECT_NE(row.find(expected), std::string::npos);
      EXPECT_LE(row.capacity() - row.size(), 64u);
    }
  }
}

}  // namespace
}  // namespace ortava::batch
