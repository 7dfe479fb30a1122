// The records a user should look at and the texts made from inputs in either
// encoding, as the batch program tells them: summary, exit status, report,
// CSV and GeoJSON.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/tests/BatchShell.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::Quoted;
using test_support::ReadFile;
using test_support::Shell;
using test_support::TemporaryFolder;
using test_support::WriteFile;

class SlipsAndEncodings : public ::testing::Test {
 protected:
  // Each test gets its own folder and model. Folder runs name only the folder; the point and
  // stream runs pass the model with --model.
  void SetUp() override { test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200); }
  // A folder run of task 2 with the report, the CSV and the GeoJSON.
  Outcome Run(const std::string& blhE) {
    // A second Run in the same test writes over this input and names the same output files, so a
    // test reads what it needs before the next Run.
    WriteFile(folder / "blh_e", blhE);
    return Shell("BATCH --frame 1 --tasks 2 --report " + Quoted(folder / "r.json") + " --csv " +
                 Quoted(folder / "p.csv") + " --geojson " + Quoted(folder / "p.geojson") + " " +
                 Quoted(folder.path()));
  }
  // Parses the file again at each call, so it tells of the latest Run. Index 0 is task 2, the one
  // task that Run asks for.
  nlohmann::json Report() { return nlohmann::json::parse(ReadFile(folder / "r.json"))["tasks"][0]; }

  TemporaryFolder folder;
};

TEST_F(SlipsAndEncodings, SlipsAreSummarisedReportedAndEndInStatusFive) {
  const std::string blhE =
      "A100 51 32 19.85593 19 36 3.24319 180\n"
      "A101 51 32 13.75670 19 36 4.91254 181,25\n"
      "A102 51 75 19.85593 19 36 3.24319 180\n"
      "Kopiec_Kosciuszki_1 51 32 1 19 36 3 200\n"
      "Kopiec_Kosciuszki_2 51 32 1 19 36 3 200\n"
      "A103 51 32 13.75670 19 36 3,24319 180,5\n";
  Outcome run = Run(blhE);
  // All six records are computed, so the warnings alone bring about status 5; the clean run below
  // ends in 0.
  EXPECT_EQ(run.status, 5) << run.out << run.err;
  EXPECT_NE(
      run.out.find("zadanie 2 (blh_e -> blh_n.1): 6 wierszy: 6 obliczonych, 0 błędnych rekordów, 0 poza "
                   "obszarem, 0 pustych\n"
                   "  uwaga: przecinek między cyframi w obliczonym rekordzie (przecinek rozdziela pola): 2, "
                   "pierwszy w wierszu 2\n"
                   "  uwaga: minuty lub sekundy równe 60 lub większe: 1, pierwszy w wierszu 3\n"
                   "  uwaga: różne nazwy równe po skróceniu do 16 bajtów: 1, pierwszy w wierszu 5\n"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Rekordy do sprawdzenia"), std::string::npos) << "the windows' notice";
  nlohmann::json warnings = Report()["warnings"];
  EXPECT_EQ(warnings["decimalComma"], (nlohmann::json{{"count", 2}, {"firstLine", 2}}));
  EXPECT_EQ(warnings["sixtyOrMore"], (nlohmann::json{{"count", 1}, {"firstLine", 3}}));
  EXPECT_EQ(warnings["cutNamesCoincide"], (nlohmann::json{{"count", 1}, {"firstLine", 5}}));
  // A warning that did not occur keeps its entry, with a null line instead of a missing key.
  EXPECT_EQ(warnings["nameNotInEncoding"], (nlohmann::json{{"count", 0}, {"firstLine", nullptr}}));
  EXPECT_EQ(Report()["decimalCommaLines"], 0) << "only faulty and outside lines count there";

  Outcome clean = Run("A100 51 32 19.85593 19 36 3.24319 180\n");
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out.find("uwaga"), std::string::npos);

  // One point: its line on standard output, the warning on standard error.
  Outcome point = Shell("BATCH --frame 1 --task 1 --point 'A102 51 75 19.85593 19 36 3.24319' --model " +
                        Quoted(folder / "tellumap_2008Z.bin"));
  EXPECT_EQ(point.status, 5);
  EXPECT_EQ(point.err, "  uwaga: minuty lub sekundy równe 60 lub większe: 1, pierwszy w wierszu 1\n");
  EXPECT_TRUE(point.out.ends_with(" ETRF-89(PL)\r\n")) << point.out;
}

// The name in the CSV and the GeoJSON, and the whole line of a faulty record.
struct EncodingCase {
  const char* what;
  std::string blhE;
  const char* encoding;
  // Both are the expected UTF-8 texts, whatever the encoding of blhE.
  std::string name, faultyLine;
};

TEST_F(SlipsAndEncodings, TextsFromTheInputAreWholeCharactersOfItsEncoding) {
  // The literal is split before "d" because d is a hexadecimal digit: "\xB3d" would be read as one
  // escape. The other literals here are split for the same reason.
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // Łódź in UTF-8
  // The first line of each input is computed, the second lacks fields and is faulty. In the third
  // case the letter takes bytes 16 and 17 of the name, so a cut at 16 bytes would halve it; the
  // whole letter goes and 15 bytes stay. In the last case byte 98 passes as the control character
  // U+0098, which is C2 98 in UTF-8.
  const EncodingCase cases[] = {
      {"UTF-8", lodz + "_1 51 32 1 19 36 3 180\n" + lodz + " 51\n", "UTF-8", "Łódź_1", "Łódź 51"},
      {"UTF-8 with a byte-order mark",
       std::string(kUtf8ByteOrderMark) + lodz + "_1 51 32 1 19 36 3 180\n" + lodz + " 51\n", "UTF-8",
       "Łódź_1", "Łódź 51"},
      {"a cut inside a UTF-8 letter",
       "Kopiec_Kosciusz\xC5\x9B"
       "ki 51 32 1 19 36 3 180\nx\xC5\x9B 51\n",
       "UTF-8", "Kopiec_Kosciusz", "xś 51"},
      {"Windows-1250",
       "\xA3\xF3"
       "d\x9F_1 51 32 1 19 36 3 180\n\xA3\xF3"
       "d\x9F 51\n",
       "Windows-1250", "Łódź_1", "Łódź 51"},
      {"a byte Windows-1250 leaves undefined", "A\x98 51 32 1 19 36 3 180\nA\x98 51\n", "Windows-1250",
       "A\xC2\x98", "A\xC2\x98 51"},
  };
  for (const EncodingCase& c : cases) {
    Outcome run = Run(c.blhE);
    EXPECT_EQ(Report()["encoding"], c.encoding) << c.what;
    const std::string csv = ReadFile(folder / "p.csv"), geojson = ReadFile(folder / "p.geojson");
    EXPECT_TRUE(IsValidText(csv, TextEncoding::Utf8)) << c.what;
    EXPECT_NE(csv.find("\r\n2," + c.name + ","), std::string::npos) << c.what << "\n" << csv;
    // The row of a faulty record ends with its source line, so the match runs up to the line
    // break.
    EXPECT_NE(csv.find(",faulty,ETRF-89(PL)," + c.faultyLine + "\r\n"), std::string::npos) << c.what << "\n"
                                                                                           << csv;
    nlohmann::json layer = nlohmann::json::parse(geojson);
    EXPECT_EQ(layer["features"][0]["properties"]["name"], c.name) << c.what;
    // The result file keeps the input's bytes, the mark left out.
    const std::string result = ReadFile(folder / "blh_n.1");
    EXPECT_EQ(result.find(kUtf8ByteOrderMark), std::string::npos) << c.what;
  }
  // This is the report of the last case. Both of its lines hold the undefined byte, yet the count
  // is 1.
  EXPECT_EQ(Report()["warnings"]["nameNotInEncoding"]["count"], 1);
}

// A stream is taken as UTF-8 from its first bytes; a later name that is not
// UTF-8 is told, and its texts are mended, not broken.
TEST_F(SlipsAndEncodings, AStreamThatTurnsOutNotUtf8) {
  std::string blhE;
  // Each line has 30 bytes, so the loop stops at 37,547 lines or 1,126,410 bytes. The record added
  // after it must lie beyond the part from which the encoding is judged; a much shorter prefix
  // could let the whole stream be taken as Windows-1250.
  while (blhE.size() < 1100 * 1024)
    blhE +=
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA_1 51 32 1 19 36 3 180\n";
  blhE +=
      "\xA3\xF3"
      "d\x9F 51 32 1 19 36 3 180\n";
  WriteFile(folder / "in", blhE);
  // The pipe gives the program an input that it cannot rewind. The shell returns the status of the
  // last command in a pipeline, so the status is that of BATCH, not of cat.
  Outcome run = Shell("cat " + Quoted(folder / "in") + " | BATCH --frame 1 --task 2 --model " +
                      Quoted(folder / "tellumap_2008Z.bin") + " --input - --output " +
                      Quoted(folder / "out") + " --csv " + Quoted(folder / "p.csv"));
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("  uwaga: nazwa z bajtami spoza kodowania pliku: 1, pierwszy w wierszu "),
            std::string::npos)
      << run.err;
  const std::string csv = ReadFile(folder / "p.csv");
  EXPECT_TRUE(IsValidText(csv, TextEncoding::Utf8));
  // Each of the three bytes that are not UTF-8 becomes its own U+FFFD, EF BF BD, while the "d"
  // between them stays.
  EXPECT_NE(csv.find("\r\n2,\xEF\xBF\xBD\xEF\xBF\xBD"
                     "d\xEF\xBF\xBD,"),
            std::string::npos);
}

}  // namespace
}  // namespace ortava
