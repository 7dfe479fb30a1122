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

// The name in the CSV and the GeoJSON, whole and as its first 16 bytes, and
// the whole line of a faulty record.
struct EncodingCase {
  const char* what;
  std::string blhE;
  const char* encoding;
  std::string name, faultyLine;
  std::string name16 = name;
};

TEST_F(SlipsAndEncodings, TextsFromTheInputAreWholeCharactersOfItsEncoding) {
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // Łódź in UTF-8
  const EncodingCase cases[] = {
      {"UTF-8", lodz + "_1 51 32 1 19 36 3 180\n" + lodz + " 51\n", "UTF-8", "Łódź_1", "Łódź 51"},
      {"UTF-8 with a byte-order mark",
       std::string(kUtf8ByteOrderMark) + lodz + "_1 51 32 1 19 36 3 180\n" + lodz + " 51\n", "UTF-8",
       "Łódź_1", "Łódź 51"},
      {"a cut inside a UTF-8 letter",
       "Kopiec_Kosciusz\xC5\x9B"
       "ki 51 32 1 19 36 3 180\nx\xC5\x9B 51\n",
       "UTF-8", "Kopiec_Kosciuszśki", "xś 51", "Kopiec_Kosciusz\xEF\xBF\xBD"},
      {"a long Windows-1250 name",
       "Punkt_osnowy_nr_10_\xA3\xF3"
       "d\x9F 51 32 1 19 36 3 180\nA\x9F 51\n",
       "Windows-1250", "Punkt_osnowy_nr_10_Łódź", "Aź 51", "Punkt_osnowy_nr_"},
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
    EXPECT_NE(csv.find("\r\n2," + c.name + "," + c.name16 + ","), std::string::npos) << c.what << "\n" << csv;
    EXPECT_NE(csv.find(",faulty,ETRF-89(PL)," + c.faultyLine + "\r\n"), std::string::npos) << c.what << "\n"
                                                                                           << csv;
    nlohmann::json layer = nlohmann::json::parse(geojson);
    EXPECT_EQ(layer["features"][0]["properties"]["name"], c.name) << c.what;
    EXPECT_EQ(layer["features"][0]["properties"]["name16"], c.name16) << c.what;
    // The result file keeps the input's bytes, the mark left out.
    const std::string result = ReadFile(folder / "blh_n.1");
    EXPECT_EQ(result.find(kUtf8ByteOrderMark), std::string::npos) << c.what;
  }
  EXPECT_EQ(Report()["warnings"]["nameNotInEncoding"]["count"], 1);
}

// A UTF-8 name keeps the input's bytes in the result line, its first 16 as
// the layout has them, even where they end inside a letter; that cut is told.
TEST_F(SlipsAndEncodings, Utf8NamesKeepTheirSixteenBytes) {
  const std::string wawoz =
      "A\xC5\xB9r\xC3\xB3"
      "d\xC5\x82o_W\xC4\x85w\xC3\xB3z_12";  // AŹródło_Wąwóz_12: 16 letters, 21 bytes
  Outcome run = Run(wawoz +
                    " 51 32 1 19 36 3 180\n\xC5\x81\xC3\xB3"
                    "d\xC5\xBA 51 32 1 19 36 3 180\n");
  EXPECT_EQ(run.status, 5) << run.out;
  const std::string result = ReadFile(folder / "blh_n.1");
  EXPECT_TRUE(result.starts_with(wawoz.substr(0, 16) + " 51 32  1.00000")) << result;
  EXPECT_NE(result.find("\r\n         \xC5\x81\xC3\xB3"
                        "d\xC5\xBA 51 32  1.00000"),
            std::string::npos)
      << result;
  EXPECT_NE(
      run.out.find("  uwaga: nazwa UTF-8 ucięta w wierszu wyników (16 bajtów) w środku litery: 1, pierwszy w "
                   "wierszu 1\n"),
      std::string::npos)
      << run.out;
}

// Each line is judged by itself, wherever it stands (here past the first
// MiB, in a stream and in a folder's file): one Windows-1250 line among
// UTF-8 ones is told by its number, and every text made from a line is in
// that line's encoding.
TEST_F(SlipsAndEncodings, OneWindows1250LineFarIntoAUtf8Input) {
  std::string blhE;
  std::size_t lines = 0;
  for (; blhE.size() < 1100 * 1024; ++lines)
    blhE +=
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA_1 51 32 1 19 36 3 180\n";
  blhE +=
      "\xA3\xF3"
      "d\x9F 51 32 1 19 36 3 180\n";
  const std::string warning =
      "  uwaga: wiersz w innym kodowaniu (UTF-8 albo Windows-1250) niż pozostałe wiersze "
      "pliku: 1, pierwszy w wierszu " +
      std::to_string(lines + 1) + "\n";
  WriteFile(folder / "in", blhE);
  Outcome stream = Shell("cat " + Quoted(folder / "in") + " | BATCH --frame 1 --task 2 --model " +
                         Quoted(folder / "tellumap_2008Z.bin") + " --input - --output " +
                         Quoted(folder / "out") + " --csv " + Quoted(folder / "p.csv"));
  EXPECT_EQ(stream.status, 5) << stream.err;
  EXPECT_NE(stream.err.find(warning), std::string::npos) << stream.err;
  const std::string fromStream = ReadFile(folder / "p.csv");
  EXPECT_EQ(Run(blhE).status, 5);
  for (const std::string& csv : {fromStream, ReadFile(folder / "p.csv")}) {
    EXPECT_TRUE(IsValidText(csv, TextEncoding::Utf8));
    EXPECT_NE(csv.find("\r\n2,Łódź_1,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n2,Łódź,"), std::string::npos);
  }
  EXPECT_EQ(Report()["encoding"], "UTF-8");
  EXPECT_EQ(Report()["warnings"]["otherEncoding"], (nlohmann::json{{"count", 1}, {"firstLine", lines + 1}}));
}

}  // namespace
}  // namespace ortava

namespace ortava {
namespace {

// The slips that used to give a wrong or empty result with status 0, each
// with its form options: the warning it gets now (its first line), the
// status, and how many records were computed.
TEST_F(SlipsAndEncodings, EverySlipIsToldWithItsFirstLine) {
  struct Case {
    const char* what;
    std::string blhE;
    std::string options;
    const char* warning;  // the report's key; "" for none
    int firstLine;
    int status;
    int computed;
    std::string result = {};  // how the result file begins; "" for no matter
  };
  const std::string good = "A100 51 32 19.85593 19 36 3.24319 180\n";
  const Case cases[] = {
      {"a comma-separated export under --spreadsheet",
       "A1,51.538848869,19.600900886,208.78\n"
       "A2,51.5,19.6,200\n",
       "--spreadsheet --coordinates deg", "", 0, 0, 2},
      {"a blank-separated file under --spreadsheet", "A1 51.538848869 19.600900886 208,78\n",
       "--spreadsheet --coordinates deg", "", 0, 0, 1},
      {"a quoted line break", "\"Punkt\n1\";51;20;1;19;36;3;180\nA2;51;20;1;19;36;3;180\n", "--spreadsheet",
       "", 0, 0, 2},
      {"an unclosed quote", "\"A1;51;32;1;19;36;3;180\nA2;51;32;1;19;36;3;180\n", "--spreadsheet",
       "unclosedQuote", 1, 5, 1},
      {"degrees, minutes and seconds under --coordinates deg", "A1 51 20 19.85593 19 36 3.24319 259.820\n",
       "--coordinates deg", "extraNumbers", 1, 5, 1},
      {"the same from a spreadsheet", "A1;51;20;19,85593;19;36;3,24319;259,820\n",
       "--spreadsheet --coordinates deg", "extraNumbers", 1, 5, 1},
      {"a height in millimetres", good + "A101 51 32 13.75670 19 36 4.91254 181250\n", "",
       "implausibleHeight", 2, 5, 2},
      {"a point named 0", good + "0 51 32 13.75670 19 36 4.91254 181.25\n", "", "namedZero", 2, 5, 1},
      {"a line of one field with digits", good + "A101\n", "", "notARecord", 2, 5, 1},
      {"lines of text alone", "Punkty\n\nkoniec\n", "", "noRecord", 1, 5, 0},
      {"a UTF-8 name cut inside a letter: its 16 bytes kept",
       "A\xC5\xB9r\xC3\xB3"
       "d\xC5\x82o_W\xC4\x85w\xC3\xB3z_12 51 32 1 19 36 3 180\n",
       "", "utf8NameCut", 1, 5, 1,
       "A\xC5\xB9r\xC3\xB3"
       "d\xC5\x82o_W\xC4\x85w\xC3 51 32  1.00000 19 36  3.00000  "},
      {"a header is no slip", "Nr;B;L;H\nA1;51,5;19,6;180\n", "--spreadsheet --coordinates deg", "", 0, 0, 1},
  };
  for (const Case& c : cases) {
    WriteFile(folder / "blh_e", c.blhE);
    Outcome run = Shell("BATCH --frame 1 --tasks 2 " + c.options + " --report " + Quoted(folder / "r.json") +
                        " " + Quoted(folder.path()));
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    if (!c.result.empty()) {
      EXPECT_TRUE(ReadFile(folder / "blh_n.1").starts_with(c.result)) << c.what;
    }
    nlohmann::json task = Report();
    EXPECT_EQ(task["computed"], c.computed) << c.what << "\n" << run.out;
    for (const auto& [key, tally] : task["warnings"].items()) {
      if (key == c.warning) {
        EXPECT_EQ(tally, (nlohmann::json{{"count", 1}, {"firstLine", c.firstLine}})) << c.what;
      } else {
        EXPECT_EQ(tally["count"], 0) << c.what << ": " << key;
      }
    }
  }
}

}  // namespace
}  // namespace ortava
