#include "batch/outputs/GisRows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/gis/TypedRows.h"
#include "batch/outputs/GisRecord.h"
#include "core/GeoidGrid.h"
#include "core/double/DoubleKernel.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/records/InputChunk.h"
#include "tasks/run/ChunkComputation.h"
#include "tasks/run/TaskDefinitions.h"
#include "tasks/run/tests/FilteredLineSets.h"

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

// A line below the length from which texts are measured is written into
// room made for its row at once: the room holds each format's longest
// writing of every byte, in the name and the faulty line alike.
TEST(GisRowsTest, ShortLinesOfTheLongestBytesAreWrittenWhole) {
  const GeoidGrid grid;  // a faulty line needs no model
  const TaskComputation computation{kTasks[0], grid, FrameOption::Etrf89PL,
                                    FrameLabel(FrameOption::Etrf89PL)};
  const CsvRows csv(computation), sheet(computation, kSheetDialect);
  const GeoJsonFeatures geoJson(computation);
  const TypedRows typed(computation);
  const struct {
    const char* what;
    std::string byte;                 // the line is made of it
    std::string csv, geoJson, typed;  // how each format writes it
  } cases[] = {
      {"a control byte", "\x01", "\x01", "\\u0001", "\x01"},
      {"a quote", "\"", "\"\"", "\\\"", "\""},
      {"a NUL", std::string(1, '\0'), "\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"the euro sign of Windows-1250", "\x80", "\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    for (const std::size_t length : {1u, 7u, 15u, 16u, 17u, 300u, 65535u}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(length) + " bytes");
      std::string bytes;
      for (std::size_t i = 0; i < length; ++i) bytes += c.byte;
      CoordinateRecord record;
      std::string results;
      // As the name, and after the name (a NUL separates fields: it makes no name).
      for (const std::string& text : {bytes + " 51", "X " + bytes}) {
        const LineResult result = ComputeRecordLine(computation, text, record, results);
        if (result.status != RecordStatus::Faulty) continue;
        const auto repeated = [&](const std::string& piece) {
          std::string all;
          for (std::size_t i = 0; i < length; ++i) all += piece;
          return all;
        };
        for (const auto& [rows, piece] : {std::pair<const RecordListener*, std::string>{&csv, c.csv},
                                          {&sheet, c.csv},
                                          {&geoJson, c.geoJson},
                                          {&typed, c.typed}}) {
          std::string row = "before";
          rows->AppendRecord(row, text, result, record);
          EXPECT_TRUE(row.starts_with("before"));
          EXPECT_NE(row.find(repeated(piece)), std::string::npos);
          if (rows != &typed) {
            EXPECT_EQ(row.find('\0'), std::string::npos);
          }
        }
      }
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

// A place's degrees are the fixed field of the result lines with 9 decimals,
// whatever way they take: random ones, those a hair from a rounding boundary
// or beside the limits of the direct rounding, zeros and the ends.
TEST(GisRowsTest, DegreesAreTheFixedFieldWithNineDecimals) {
  std::vector<long double> values = {
      0.0L,           -0.0L,          180.0L,  -180.0L, 99.9999999995L, 9.9999999995L, 0.0000000005L,
      -0.0000000005L, -0.0000000004L, -1e-12L, 1e-300L, 52.2500000005L, 100.0L};
  std::mt19937_64 random(9);
  std::uniform_real_distribution<long double> any(-180.0L, 180.0L);
  for (int i = 0; i < 20000; ++i) {
    const long double value = any(random);
    values.push_back(value);
    // Just off the boundary halfway between two values of 9 decimals.
    const long double boundary = (std::floor(value * 1e9L) + 0.5L) / 1e9L;
    values.push_back(std::nextafter(boundary, 200.0L));
    values.push_back(std::nextafter(boundary, -200.0L));
    values.push_back(boundary);
  }
  for (const long double value : values) {
    std::string expected;
    FormatFixed(expected, value, 0, kDegreeDecimals);
    char text[kNumberRoom];
    EXPECT_EQ(std::string_view(text, WriteDegrees(text, value)), expected) << static_cast<double>(value);
  }
}

// A height as read is the shortest text that reads back as its value,
// however the field wrote it: signs, leading and trailing zeros, a bare
// point, few and many digits, huge and tiny magnitudes, an exponent.
TEST(GisRowsTest, HeightsAreTheShortestTextThatReadsBack) {
  std::vector<std::string> fields = {"0",
                                     "-0",
                                     "+0.000",
                                     ".5",
                                     "-.5",
                                     "5.",
                                     "007.50",
                                     "1500",
                                     "-1500.0",
                                     "100000000000000000000",
                                     "0.0001",
                                     "0.00001",
                                     "-0.000123",
                                     "123456789012345678",
                                     "12345678901234567",
                                     "0.12345678901234567",
                                     "1e5",
                                     "1E-3",
                                     "99999999999999999.9",
                                     "1234567.000000000000000001"};
  std::mt19937_64 random(12);
  std::uniform_int_distribution<int> length(0, 22), digit(0, 9), sign(0, 2);
  for (int i = 0; i < 20000; ++i) {
    std::string field = std::string(sign(random) == 0 ? "-" : sign(random) == 0 ? "+" : "");
    const int integer = length(random), fraction = length(random);
    for (int k = 0; k < integer; ++k) field += char('0' + digit(random) * (k < integer / 3 ? 0 : 1));
    if (fraction > 0 || integer == 0) field += '.';
    for (int k = 0; k < fraction; ++k) field += char('0' + (k > fraction / 2 ? 0 : digit(random)));
    if (field.find_first_of("0123456789") == std::string::npos) field += '1';
    fields.push_back(field);
  }
  for (const std::string& field : fields) {
    CoordinateRecord record;
    if (ParseCoordinateLine("P 52 0 0 19 0 0 " + field, true, record) != LineOutcome::Record) continue;
    char expected[kNumberRoom], text[kNumberRoom];
    const std::string_view shortest(expected,
                                    std::to_chars(expected, expected + sizeof expected, record.Height).ptr);
    EXPECT_EQ(std::string_view(text, WriteHeight(text, {record.Height, field})), shortest) << field;
  }
}

// Marks each computed record whose printed digits it was handed.
class PrintedDigitsProbe : public RowListener {
 public:
  void AppendRecord(std::string& out, std::string_view, const LineResult& result,
                    const CoordinateRecord&) const override {
    if (result.status == RecordStatus::Computed) out += result.printed ? 'd' : 'x';
  }
};

constexpr const char* kFormats[] = {"CSV", "sheet", "GeoJSON", "typed rows"};

// The rows of every format and the probe's marks, for `bytes` as one chunk.
std::vector<std::string> RowsOf(std::string bytes, const TaskComputation& computation) {
  const CsvRows csv(computation), sheet(computation, kSheetDialect);
  const GeoJsonFeatures geoJson(computation);
  const TypedRows typed(computation);
  const PrintedDigitsProbe probe;
  const RecordListener* const listeners[] = {&csv, &sheet, &geoJson, &typed, &probe};
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  InputChunkReader input(file, 2 * bytes.size());
  InputChunk chunk;
  EXPECT_TRUE(input.Next(chunk));
  EXPECT_EQ(std::fclose(file), 0);
  ChunkComputer computer(computation, listeners);
  ChunkResult result;
  computer.Compute(chunk, result);
  return result.listenerTexts;
}

// With the double computation the rows are the exact computation's to the
// byte in every task and frame, on random points, on the area's limits and
// nodes and on values and N′ placed just off the boundaries of their printed
// decimals; and nearly every random record is written from decided digits.
TEST(GisRowsTest, RowsFromDecidedDigitsAreTheExactBytes) {
  std::mt19937_64 random(33);
  const std::string randomLines = test_support::RandomLines(random, 2000);
  const std::string edgeLines = test_support::EdgeLines();
  for (bool smooth : {true, false}) {
    const GeoidGrid& grid = test_support::FilterTestGrid(smooth);
    for (FrameOption frame : {FrameOption::Etrf89PL, FrameOption::Etrf2005, FrameOption::Etrf2000}) {
      const std::string tieLines = test_support::TieLines(random, grid, frame, 30);
      const std::string anomalyTieLines = test_support::HeightAnomalyTieLines(random, grid, frame, 30);
      for (const TaskDefinition& task : kTasks) {
        TaskComputation computation{task, grid, frame, FrameLabel(frame)};
        for (const std::string* lines : {&randomLines, &edgeLines, &tieLines, &anomalyTieLines}) {
          computation.kernel.reset();
          std::vector<std::string> exact = RowsOf(*lines, computation);
          ASSERT_EQ(exact.size(), 5u);
          EXPECT_EQ(exact[4].find('d'), std::string::npos);
          exact.pop_back();
          for (DoubleKernel kernel : AvailableDoubleKernels()) {
            SCOPED_TRACE(std::string(DoubleKernelName(kernel)) + ", frame " +
                         std::to_string(static_cast<int>(frame)) + ", task " + std::to_string(task.number) +
                         (smooth ? ", smooth model" : ", random model"));
            computation.kernel = kernel;
            std::vector<std::string> rows = RowsOf(*lines, computation);
            const std::string marks = rows.back();
            rows.pop_back();
            for (std::size_t k = 0; k < exact.size(); ++k) {
              const auto [at, _] = std::ranges::mismatch(rows[k], exact[k]);
              const auto from = std::size_t(at - rows[k].begin()) -
                                std::min<std::size_t>(std::size_t(at - rows[k].begin()), 80);
              EXPECT_TRUE(rows[k] == exact[k]) << kFormats[k] << " differs from the exact at\n"
                                               << rows[k].substr(from, 160) << "\ninstead of\n"
                                               << exact[k].substr(from, 160);
            }
            if (lines == &randomLines) {
              EXPECT_GT(marks.size(), 1900u);
              EXPECT_LT(std::count(marks.begin(), marks.end(), 'x'), 20);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ortava::batch
