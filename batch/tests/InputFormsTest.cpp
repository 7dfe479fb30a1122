// The input forms of the batch program against the standard one: the same
// points as degrees, minutes and seconds, as decimal degrees and as PL-2000
// and PL-1992 coordinates (converted by PROJ's cs2cs) give the same values;
// the plane zones' edges; a spreadsheet's export as Excel writes it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/tests/BatchShell.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::Outcome;
using test_support::Quoted;
using test_support::ReadFile;
using test_support::Shell;
using test_support::TemporaryFolder;
using test_support::WriteFile;

// A model whose nodes all differ, so that a point in the wrong cell shows.
std::int32_t Node(int row, int column) { return 2800000 + row * 1013 + column * 397 + (row * column) % 89; }

class InputForms : public ::testing::Test {
 protected:
  void SetUp() override { test_support::WriteModelFile(folder / "tellumap_2008Z.bin", Node); }

  // The result lines of task 2 over `input` in the given form (options).
  std::vector<std::string> Results(const std::string& input, const std::string& options) {
    WriteFile(folder / "in", input);
    Outcome run =
        Shell("BATCH --frame 1 --task 2 --model " + Quoted(folder / "tellumap_2008Z.bin") + " " + options +
              " --input " + Quoted(folder / "in") + " --output " + Quoted(folder / "out"));
    EXPECT_TRUE(run.status == 0 || run.status == 5) << run.err;
    return Lines(ReadFile(folder / "out"), "\r\n");
  }
  // Lines "lat lon" in degrees through cs2cs to `epsg`: "x y" in metres.
  std::vector<std::string> Projected(const std::string& latitudesLongitudes, int epsg) {
    WriteFile(folder / "geodetic", latitudesLongitudes);
    Outcome run =
        Shell("cs2cs -f %.4f EPSG:4258 EPSG:" + std::to_string(epsg) + " <" + Quoted(folder / "geodetic"));
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> points;
    for (const std::string& line : Lines(run.out)) {
      std::istringstream fields(line);
      std::string x, y;
      fields >> x >> y;
      points.push_back(x + " " + y);
    }
    return points;
  }

  TemporaryFolder folder;
};

// The value of a result line: the field before " KRONSTADT-86 z ".
std::string Value(const std::string& line) {
  const std::size_t end = line.rfind("  KRONSTADT-86 z ");
  if (end == std::string::npos) return "(" + line + ")";
  return line.substr(line.rfind(' ', end - 1) + 1, end - line.rfind(' ', end - 1) - 1);
}

// The PL-2000 zone of a longitude: 5 for 13.5° to 16.5°, and so on.
int Zone(long double longitude) { return int(std::floor((longitude - 13.5L) / 3.0L)) + 5; }

TEST_F(InputForms, EveryFormGivesTheValuesOfDegreesMinutesAndSeconds) {
  std::mt19937_64 random(2008);
  std::uniform_real_distribution<double> latitude(49.2, 54.6), longitude(14.3, 24.0);
  constexpr int kPoints = 10000;
  std::string dms, deg, geodetic;
  std::vector<int> zones;
  for (int i = 0; i < kPoints; ++i) {
    const double b = latitude(random), l = longitude(random);
    char line[160];
    // Degrees, minutes and seconds of 5 decimals, and the same angle in degrees.
    auto parts = [](double angle, int& d, int& m, double& s) {
      d = int(angle);
      m = int((angle - d) * 60);
      s = std::round(((angle - d) * 60 - m) * 60 * 1e5) / 1e5;
    };
    int bd, bm, ld, lm;
    double bs, ls;
    parts(b, bd, bm, bs);
    parts(l, ld, lm, ls);
    (void)std::snprintf(line, sizeof line, "P%d %d %d %.5f %d %d %.5f %.3f\n", i, bd, bm, bs, ld, lm, ls,
                        100.0 + i % 300);
    dms += line;
    const long double B = bd + bm / 60.0L + bs / 3600.0L, L = ld + lm / 60.0L + ls / 3600.0L;
    (void)std::snprintf(line, sizeof line, "P%d %.10Lf %.10Lf %.3f\n", i, B, L, 100.0 + i % 300);
    deg += line;
    (void)std::snprintf(line, sizeof line, "%.12Lf %.12Lf\n", B, L);
    geodetic += line;
    zones.push_back(Zone(L));
  }
  const std::vector<std::string> reference = Results(dms, "");
  ASSERT_EQ(reference.size(), std::size_t(kPoints));

  std::string pl1992, pl2000;
  const std::vector<std::string> plane1992 = Projected(geodetic, 2180);
  std::vector<std::vector<std::string>> plane2000;
  for (int zone = 5; zone <= 8; ++zone) plane2000.push_back(Projected(geodetic, 2176 + zone - 5));
  ASSERT_EQ(plane1992.size(), std::size_t(kPoints));
  for (int i = 0; i < kPoints; ++i) {
    const std::string height = " " + std::to_string(100 + i % 300) + ".000\n";
    pl1992 += "P" + std::to_string(i) + " " + plane1992[std::size_t(i)] + height;
    pl2000 += "P" + std::to_string(i) + " " +
              plane2000[std::size_t(zones[std::size_t(i)] - 5)][std::size_t(i)] + height;
  }

  struct Form {
    const char* options;
    const std::string* input;
  };
  for (const Form& form : {Form{"--coordinates deg", &deg}, Form{"--coordinates pl2000", &pl2000},
                           Form{"--coordinates pl1992", &pl1992}}) {
    const std::vector<std::string> results = Results(*form.input, form.options);
    ASSERT_EQ(results.size(), reference.size()) << form.options;
    int ties = 0;
    for (int i = 0; i < kPoints; ++i) {
      const std::string expected = Value(reference[std::size_t(i)]), value = Value(results[std::size_t(i)]);
      if (value == expected) continue;
      // The conversion moved the point across a rounding tie: one in the last digit.
      ++ties;
      EXPECT_NEAR(std::stod(value), std::stod(expected), 0.0011) << form.options << ", point " << i;
    }
    std::printf("%s: %d of %d values differ by a rounding tie\n", form.options, ties, kPoints);
    EXPECT_LE(ties, kPoints / 1000) << form.options;
    // The line repeats the coordinates as written, then the height.
    EXPECT_EQ(results[0].substr(0, 17), "              P0 ") << form.options;
    const std::string written = Lines(*form.input)[0].substr(3);
    EXPECT_EQ(results[0].substr(17, written.size()), written) << form.options;
  }
}

TEST_F(InputForms, GisRowsOfAnotherFormLocateThePointAndKeepItsFields) {
  WriteFile(folder / "in", "A100 51.538848869 19.600900886 180 kamień\n");
  Outcome run =
      Shell("BATCH --frame 1 --task 2 --coordinates deg --model " + Quoted(folder / "tellumap_2008Z.bin") +
            " --input " + Quoted(folder / "in") + " --output " + Quoted(folder / "out") + " --csv " +
            Quoted(folder / "p.csv") + " --report " + Quoted(folder / "r.json"));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string report = ReadFile(folder / "r.json");
  EXPECT_NE(report.find("\"input\": {\n    \"coordinates\": \"deg\",\n    \"spreadsheet\": false"),
            std::string::npos)
      << report;
  const std::vector<std::string> rows = Lines(ReadFile(folder / "p.csv"), "\r\n");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1].substr(0, rows[1].find(",180,")),
            "2,A100,A100,51.538848869,19.600900886,51.538848869 19.600900886");

  // A spreadsheet's row: its decimal commas and quotes stay in the fields as
  // read; its name is unquoted, whole beside its first 16 bytes.
  WriteFile(folder / "in", "\"A100 \"\"Kopiec\"\" Kosciuszki\";51;32;19,85593;\"19\";36;3,24319;180,5\r\n");
  Outcome sheet = Shell("BATCH --frame 1 --task 2 --spreadsheet --model " +
                        Quoted(folder / "tellumap_2008Z.bin") + " --input " + Quoted(folder / "in") +
                        " --output " + Quoted(folder / "out") + " --csv " + Quoted(folder / "p.csv"));
  EXPECT_EQ(sheet.status, 0) << sheet.err;
  const std::vector<std::string> sheetRows = Lines(ReadFile(folder / "p.csv"), "\r\n");
  ASSERT_GE(sheetRows.size(), 2u);
  EXPECT_EQ(sheetRows[1].substr(0, sheetRows[1].find(",180.5,")),
            "2,\"A100 \"\"Kopiec\"\" Kosciuszki\",\"A100 \"\"Kopiec\"\" Ko\",51.538848869,19.600900886,"
            "\"51;32;19,85593;\"\"19\"\";36;3,24319\"");

  // Spreadsheets separated by commas and by blanks: their coordinates as read too.
  for (const auto& [input, coordinates] :
       {std::pair{"A1,51.538848869,19.600900886,180\r\n", "\"51.538848869,19.600900886\""},
        std::pair{" A1   51.538848869  19.600900886 180\n", "51.538848869  19.600900886"}}) {
    WriteFile(folder / "in", input);
    Outcome separated = Shell("BATCH --frame 1 --task 2 --spreadsheet --coordinates deg --model " +
                              Quoted(folder / "tellumap_2008Z.bin") + " --input " + Quoted(folder / "in") +
                              " --output " + Quoted(folder / "out") + " --csv " + Quoted(folder / "p.csv"));
    EXPECT_EQ(separated.status, 0) << separated.err;
    const std::vector<std::string> separatedRows = Lines(ReadFile(folder / "p.csv"), "\r\n");
    ASSERT_GE(separatedRows.size(), 2u);
    EXPECT_EQ(separatedRows[1].substr(0, separatedRows[1].find(",180,")),
              std::string("2,A1,A1,51.538848869,19.600900886,") + coordinates)
        << input;
  }
}

TEST_F(InputForms, AnExplanationStartsFromTheCoordinatesAsGiven) {
  Outcome run =
      Shell("BATCH --frame 3 --task 1 --coordinates deg --explain --point 'A100 51.5 19.25' --model " +
            Quoted(folder / "tellumap_2008Z.bin"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("B i L w stopniach dziesiętnych, postać deg: 51.5, 19.25\n"
                         "B i L w sekundach łuku (stopnie × 3600):\n  B = 185400\"\n  L = 69300\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n            A100 51.5 19.25 "), std::string::npos) << run.out;
}

TEST_F(InputForms, PlaneZonesAndTheirEdges) {
  // 16.5° E is the edge of zones 5 and 6: a point on either side, given in
  // both zones (a zone's projection holds beyond its edge), has one value.
  std::string geodetic = "52.2 16.4999\n52.2 16.5001\n";
  const std::vector<std::string> zone5 = Projected(geodetic, 2176), zone6 = Projected(geodetic, 2177);
  const std::vector<std::string> inZone5 =
      Results("A " + zone5[0] + " 100\nB " + zone5[1] + " 100\n", "--coordinates pl2000");
  const std::vector<std::string> inZone6 =
      Results("A " + zone6[0] + " 100\nB " + zone6[1] + " 100\n", "--coordinates pl2000");
  const std::vector<std::string> reference =
      Results("A 52.2 16.4999 100\nB 52.2 16.5001 100\n", "--coordinates deg");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Value(inZone5[i]), Value(reference[i])) << i;
    EXPECT_EQ(Value(inZone6[i]), Value(reference[i])) << i;
  }
  // A fixed zone reads y of that zone; a y whose leading digit is no zone is faulty.
  EXPECT_EQ(Value(Results("A " + zone6[0] + " 100\n", "--coordinates pl2000:6")[0]), Value(reference[0]));
  const std::string x = zone6[0].substr(0, zone6[0].find(' '));
  const std::vector<std::string> noZone =
      Results("A " + x + " 4500000 100\nB " + x + " 9500000 100\n", "--coordinates pl2000");
  EXPECT_EQ(noZone[0],
            "*** B\xB3"
            "edny rekord: A " +
                x + " 4500000 100");
  EXPECT_EQ(noZone[1],
            "*** B\xB3"
            "edny rekord: B " +
                x + " 9500000 100");
}

TEST_F(InputForms, ASpreadsheetExportAsExcelWritesIt) {
  const std::string standard = Results("A100 51 32 19.85593 19 36 3.24319 180.5\n", "")[0];
  const std::string excel =
      "Punkt;B st;B min;B sek;L st;L min;L sek;He\r\n"
      "\"A100\";51;32;19,85593;19;36;3,24319;180,5\r\n"
      "A100;51;32;19,85593;19;36;3,24319;180,5\r\n"
      "\"Punkt \"\"A\"\"\";51;32;19,85593;19;36;3,24319;180,5\r\n"
      ";;;;;;;\r\n"
      "A101;51;32;1x;19;36;3;180\r\n";
  WriteFile(folder / "in", excel);
  Outcome run =
      Shell("BATCH --frame 1 --task 2 --spreadsheet --model " + Quoted(folder / "tellumap_2008Z.bin") +
            " --input " + Quoted(folder / "in") + " --output " + Quoted(folder / "out"));
  EXPECT_EQ(run.status, 5) << run.err;
  const std::vector<std::string> lines = Lines(ReadFile(folder / "out"), "\r\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], standard);
  EXPECT_EQ(lines[1], standard);
  EXPECT_EQ(lines[2], "       Punkt \"A\"" + standard.substr(16));
  EXPECT_EQ(lines[3],
            "*** B\xB3"
            "edny rekord: A101;51;32;1x;19;36;3;180");
  EXPECT_NE(run.err.find("6 wierszy: 3 obliczone, 1 błędny rekord, 0 poza obszarem, 1 pusty, 1 nagłówek\n"
                         "  arkusz: pola rozdzielone: średnik\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("uwaga"), std::string::npos) << "a decimal comma is no slip here";

  // With decimal degrees; tab-separated.
  const std::vector<std::string> degrees = Results(
      "Punkt\tB\tL\tH\r\nA100\t51,538848869\t19,600900886\t180,5\r\n", "--spreadsheet --coordinates deg");
  ASSERT_EQ(degrees.size(), 1u);
  EXPECT_EQ(degrees[0], "            A100 51,538848869 19,600900886 180,5" + standard.substr(46));
}

TEST_F(InputForms, ASpreadsheetsDecimalCommasGiveNoHintOfSplitFields) {
  // A faulty and an outside row, each with a decimal comma, which here is the point.
  WriteFile(folder / "in", "A104;51;33;16,39394;19;36\r\nWilno;54;41;13,5;25;16;47;100,5\r\n");
  const std::string model = " --model " + Quoted(folder / "tellumap_2008Z.bin");
  Outcome run = Shell("BATCH --frame 1 --task 2 --spreadsheet" + model + " --input " + Quoted(folder / "in") +
                      " --output " + Quoted(folder / "out") + " --report " + Quoted(folder / "report.json"));
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("2 wiersze: 0 obliczonych, 1 błędny rekord, 1 poza obszarem"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("uwaga"), std::string::npos) << run.err;
  EXPECT_NE(ReadFile(folder / "report.json").find("\"decimalCommaLines\": 0"), std::string::npos);

  Outcome point =
      Shell("BATCH --frame 1 --task 1 --spreadsheet" + model + " --point 'Wilno;54;41;13,5;25;16;47'");
  EXPECT_EQ(point.status, 5);
  EXPECT_EQ(point.err, "") << "the hint names the dot as the decimal point, which a spreadsheet's is not";

  // Read as the standard form, the same comma did split a field.
  Outcome standard = Shell("BATCH --frame 1 --task 1" + model + " --point 'Wilno;54;41;13,5;25;16;47'");
  EXPECT_NE(standard.err.find("  uwaga: przecinek między cyframi"), std::string::npos) << standard.err;
}

// PROJ that cannot be loaded (a broken library first on the library path):
// the runs that need it say so and end with status 1, every result as it
// was; the runs that do not need it go on as ever. Nothing aborts.
TEST_F(InputForms, PlaneCoordinatesWithoutProjAreToldAndTheRestRuns) {
  fs::create_directory(folder / "broken");
  WriteFile(folder / "broken" / "libproj.so.25", "not a library\n");
  WriteFile(folder / "bl", "A1 5800000.0 7500000.0\n");
  WriteFile(folder / "bln", "old\r\n");
  const std::string message = "*** Nie można wczytać biblioteki PROJ: libproj.so.25 (" +
                              (folder / "broken" / "libproj.so.25").string() + ": file too short)";
  const struct {
    const char* options;
    int status;
    std::string message;  // a line of the messages
  } cases[] = {
      {"-f 3 --coordinates pl2000", 1, message},
      {"-f 3 --task 1 --coordinates pl2000 --input bl --output bln", 1, message},
      {"-f 3 --task 1 --coordinates pl1992 --point 'A1 500000 500000'", 1, message},
      {"-f 3 --task 1 --point 'A1 51 0 0 19 0 0'", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Outcome run =
        Shell("LD_LIBRARY_PATH=" + Quoted(folder / "broken") + " BATCH " + c.options + " .", folder.path());
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (!c.message.empty()) {
      const std::vector<std::string> lines = Lines(run.out + run.err);
      EXPECT_NE(std::ranges::find(lines, c.message), lines.end()) << run.out << run.err;
    }
    EXPECT_EQ(ReadFile(folder / "bln"), "old\r\n");
  }
}

}  // namespace
}  // namespace ortava

namespace ortava {
namespace {

// Back into a Polish spreadsheet: the rows of --csv, with semicolons and
// decimal commas, UTF-8 after a byte-order mark, and nothing beside it.
TEST_F(InputForms, SheetIsTheCsvTableForAPolishSpreadsheet) {
  WriteFile(folder / "blh_e",
            "Punkt;B;L;He\r\n\"A;1\";51,538848869;19,600900886;180,5\r\n\xC5\x81\xC3\xB3"
            "d\xC5\xBA;51,5;19,6;-2,25\r\nA3;51,5;x;1\r\n");
  Outcome run = Shell("BATCH --frame 1 --tasks 2 --spreadsheet --coordinates deg --sheet " +
                      Quoted(folder / "arkusz.csv") + " --csv " + Quoted(folder / "p.csv") + " " +
                      Quoted(folder.path()));
  EXPECT_EQ(run.status, 5) << run.out;
  const std::string sheet = ReadFile(folder / "arkusz.csv");
  const std::vector<std::string> rows = Lines(sheet, "\r\n");
  ASSERT_EQ(rows.size(), 4u) << sheet;
  EXPECT_EQ(rows[0],
            "\xEF\xBB\xBFtask;name;name16;latitude;longitude;coordinates;height;n;normal_height;"
            "ellipsoidal_height;status;frame;line");
  // The CSV's cells, with its separator quoted and its numbers' decimal commas.
  EXPECT_TRUE(
      rows[1].starts_with("2;\"A;1\";\"A;1\";51,538848869;19,600900886;\"51,538848869;19,600900886\";180,5;"))
      << rows[1];
  EXPECT_EQ(rows[2],
            "2;Łódź;Łódź;51,500000000;19,600000000;\"51,5;19,6\";-2,25;34,248;-36,498;;ok;ETRF-89(PL);");
  EXPECT_EQ(rows[3], "2;A3;A3;;;;;;;;faulty;ETRF-89(PL);\"A3;51,5;x;1\"");
  EXPECT_NE(ReadFile(folder / "p.csv")
                .find("\r\n2,Łódź,Łódź,51.500000000,19.600000000,\"51,5;19,6\",-2.25,34.248,"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "arkusz.csvt"));
  EXPECT_FALSE(fs::exists(folder / "arkusz.prj"));
}

}  // namespace
}  // namespace ortava
