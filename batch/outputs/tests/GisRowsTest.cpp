#include "batch/outputs/GisRows.h"

#include <string>

#include <gtest/gtest.h>

#include "batch/gis/TypedRows.h"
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

// Every format has the whole name as the input wrote it and the 16 bytes of
// it that the result line holds, each in UTF-8 from its line's encoding; a
// letter that the 16 bytes cut is U+FFFD, and a name that a spreadsheet
// would evaluate is guarded in the CSV alike.
TEST(GisRowsTest, NamesAreWholeBesideTheirSixteenBytes) {
  const struct {
    const char* what;
    std::string line;
    std::string name, name16;  // in UTF-8
    std::string csvCells;      // the CSV's two cells
  } cases[] = {
      {"UTF-8, cut inside a letter",
       "Kopiec_Ko\xC5\x9B"
       "cius\xC3\xB3_10 51",
       "Kopiec_Kościusó_10", "Kopiec_Kościus\xEF\xBF\xBD", "Kopiec_Kościusó_10,Kopiec_Kościus\xEF\xBF\xBD"},
      {"Windows-1250",
       "Punkt_osnowy_nr_10_\xA3\xF3"
       "d\x9F 51",
       "Punkt_osnowy_nr_10_Łódź", "Punkt_osnowy_nr_", "Punkt_osnowy_nr_10_Łódź,Punkt_osnowy_nr_"},
      {"a formula", "=Punkt_osnowy_nr_10 51", "=Punkt_osnowy_nr_10", "=Punkt_osnowy_nr",
       "\"'=Punkt_osnowy_nr_10\",\"'=Punkt_osnowy_nr\""},
      {"short", "A1 51", "A1", "A1", "A1,A1"},
  };
  const GeoidGrid grid;  // a faulty line needs no model
  const TaskComputation computation{kTasks[0], grid, FrameOption::Etrf89PL,
                                    FrameLabel(FrameOption::Etrf89PL)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CoordinateRecord record;
    std::string results;
    const LineResult result = ComputeRecordLine(computation, c.line, record, results);
    ASSERT_EQ(result.status, RecordStatus::Faulty);
    std::string csv, geoJson, typed;
    CsvRows(computation).AppendRecord(csv, c.line, result, record);
    GeoJsonFeatures(computation).AppendRecord(geoJson, c.line, result, record);
    TypedRows(computation).AppendRecord(typed, c.line, result, record);
    EXPECT_TRUE(csv.starts_with("1," + c.csvCells + ",,,,")) << csv;
    EXPECT_NE(geoJson.find("\"name\":\"" + c.name + "\",\"name16\":\"" + c.name16 + "\","), std::string::npos)
        << geoJson;
    const gis::Row row = gis::RowReader(typed).Next();
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.name16, c.name16);
  }
}

}  // namespace
}  // namespace ortava::batch
