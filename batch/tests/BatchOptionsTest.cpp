// The batch program's options beyond the folder run, as a user meets them:
// one model for many jobs, streams, single points, the run summary, the
// provenance report and the GIS outputs.
#include <sys/wait.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/tests/BatchShell.h"
#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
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
using test_support::WriteModelFile;

// The records of an input file, without their CR LF or LF.
std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  for (std::string& line : lines) {
    // The empty test comes first, because back() on an empty string is undefined. An empty record
    // stays in the list, so a record's index still matches its line in the file.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

// A model whose nodes all differ, so that a wrong cell or corner shows.
std::int32_t Node(int row, int column) { return 2800000 + row * 1013 + column * 397 + (row * column) % 89; }

// The demonstration inputs and the model in one folder.
class DemonstrationFolder : public ::testing::Test {
 protected:
  // One model serves the whole suite; writing it in SetUp would repeat its 3848004 bytes (962001
  // values of four bytes) for every test. The tests share the file, so none may leave it changed.
  static void SetUpTestSuite() {
    model_ = new TemporaryFolder;
    WriteModelFile(*model_ / "tellumap_2008Z.bin", Node);
  }
  static void TearDownTestSuite() { delete model_; }

  // Every test gets fresh copies of the three inputs and may overwrite or remove them, as several
  // do. The model is not copied here, so a run in this folder needs ModelOption() to find one.
  void SetUp() override {
    for (const char* name : {"bl", "blh_e", "blh_n"})
      fs::copy_file(fs::path(DEMO_FOLDER) / name, folder / name);
  }

  static fs::path ModelFile() { return *model_ / "tellumap_2008Z.bin"; }
  std::string ModelOption() const { return "--model " + Quoted(ModelFile()); }
  // Reads the original input, not the copy in `folder`, so a test can build a longer input from it
  // and write that over the copy.
  std::string Demo(const char* name) const { return ReadFile(fs::path(DEMO_FOLDER) / name); }

  // The folder run's result of `task` in `frame`.
  std::string FolderResult(int task, int frame) {
    // Indexed by task - 1. Tasks 2 and 3 cross the names over: task 2 reads blh_e and writes
    // blh_n.1, while task 3 reads blh_n and writes blh_e.1.
    static const char* const kResults[] = {"bln", "blh_n.1", "blh_e.1"};
    // A real run in the test's own folder makes the reference text, so the call leaves its result
    // file there and replaces an earlier one of the same task. The text returned belongs to the
    // frame just asked for.
    Outcome run = Shell("BATCH --frame " + std::to_string(frame) + " --tasks " + std::to_string(task) + " " +
                        ModelOption() + " " + Quoted(folder.path()));
    EXPECT_EQ(run.status, 5) << run.out << run.err;  // the demonstration holds a faulty and an outside record
    return ReadFile(folder / kResults[task - 1]);
  }

  static TemporaryFolder* model_;
  TemporaryFolder folder;
};

TemporaryFolder* DemonstrationFolder::model_ = nullptr;

// The input of each task, indexed by task - 1, in the same order as kResults in FolderResult.
const char* const kInputs[] = {"bl", "blh_e", "blh_n"};

// For each of the nine pairs of task and frame, a folder run gives the expected bytes. The same
// input then goes through named files and through pipes, so a difference that depends on the kind
// of stream shows up as well as one in the numbers.
TEST_F(DemonstrationFolder, StreamsGiveTheFolderRunsLinesByteForByte) {
  for (int task = 1; task <= 3; ++task) {
    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE("task " + std::to_string(task) + ", frame " + std::to_string(frame));
      const std::string expected = FolderResult(task, frame);
      const std::string options =
          "--frame " + std::to_string(frame) + " --task " + std::to_string(task) + " " + ModelOption();
      const fs::path input = folder / kInputs[task - 1];

      Outcome files =
          Shell("BATCH " + options + " --input " + Quoted(input) + " --output " + Quoted(folder / "out.txt"));
      EXPECT_EQ(files.status, 5);
      // The results go to a file here, yet standard output stays empty: a run with --task keeps
      // its messages off it in either case.
      EXPECT_EQ(files.out, "");
      EXPECT_EQ(ReadFile(folder / "out.txt"), expected);

      // The shell reports the status of a pipeline's last command, here cat, so only the two texts
      // are compared. The status 5 of the same records is checked in the run with named files
      // above.
      Outcome pipe = Shell("cat " + Quoted(input) + " | BATCH " + options + " --input - --output - | cat");
      EXPECT_EQ(pipe.out, expected);
      // The whole of standard error is compared, so an additional warning would fail too. The
      // counts must add up to the lines read: 4 computed, 1 faulty, 1 outside and 0 empty make 6.
      EXPECT_EQ(pipe.err,
                "model: " + ModelFile().string() + "\n-->-\n koniec obliczeń \nzadanie " +
                    std::to_string(task) +
                    " (- -> -): 6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 0 pustych\n");
    }
  }
}

// Mixes the two kinds of stream: a named input with standard output redirected to a file. The
// reference run for task 3 writes blh_e.1, so it touches neither the input blh_n nor the
// redirected file.
TEST_F(DemonstrationFolder, AStreamReadsAFileAndWritesStandardOutput) {
  Outcome run = Shell("BATCH --frame 2 --task 3 " + ModelOption() + " --input " + Quoted(folder / "blh_n") +
                      " --output - >" + Quoted(folder / "redirected"));
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(ReadFile(folder / "redirected"), FolderResult(3, 2));
  EXPECT_EQ(Lines(run.err)[0], "model: " + ModelFile().string());  // a model from elsewhere is named
  EXPECT_EQ(Lines(run.err)[1], (folder / "blh_n").string() + "->-");
}

// Gives every demonstration record alone as --point and compares it with the line at the same
// index of the folder run. This pairing holds only while no record is skipped, which the assertion
// on the two sizes guards.
TEST_F(DemonstrationFolder, PointGivesTheFolderRunsLine) {
  for (int task = 1; task <= 3; ++task) {
    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE("task " + std::to_string(task) + ", frame " + std::to_string(frame));
      std::vector<std::string> expected = Lines(FolderResult(task, frame), "\r\n");
      std::vector<std::string> records = Records(Demo(kInputs[task - 1]));
      ASSERT_EQ(expected.size(), records.size());
      for (std::size_t i = 0; i < records.size(); ++i) {
        // The record stands between single quotes so that the shell keeps its double spaces and
        // other characters as they are. A record with an apostrophe would end the quoting early
        // and could not be passed this way.
        Outcome point = Shell("BATCH --frame " + std::to_string(frame) + " --task " + std::to_string(task) +
                              " " + ModelOption() + " --point '" + records[i] + "'");
        EXPECT_EQ(point.out, expected[i] + "\r\n") << records[i];
        // Both the faulty and the outside lines carry three asterisks, and a single point of
        // either kind ends with status 5, as a whole run does. A computed one ends with 0.
        bool computed = expected[i].find("***") == std::string::npos;
        EXPECT_EQ(point.status, computed ? 0 : 5) << records[i];
      }
    }
  }
}

// The number right after the first `prefix` in `text`.
long double NumberAfter(const std::string& text, const std::string& prefix) {
  // A missing prefix fails the test and returns -1 instead of reading from a wrong place. The
  // value also stays -1 if no number follows, because from_chars leaves it untouched then. It
  // skips no leading blanks, so the prefix must include the space before the number.
  std::size_t at = text.find(prefix);
  EXPECT_NE(at, std::string::npos) << "'" << prefix << "' in\n" << text;
  long double value = -1;
  if (at != std::string::npos) {
    std::from_chars(text.data() + at + prefix.size(), text.data() + text.size(), value);
  }
  return value;
}

// Repeats the computation in the test through the core functions, with traces that keep the
// intermediate values, and looks for each of them in the explanation. The comparison is exact, so
// the printed digits must read back as the very same long double.
TEST_F(DemonstrationFolder, ExplanationShowsTheNumbersOfTheComputation) {
  GeoidGrid grid;
  // The rest needs the full grid, so an incomplete load ends the test here. The callback passed to
  // the loader does nothing.
  ASSERT_TRUE(grid.LoadModel(ModelFile(), [] {}).complete());
  const long double B = ToArcSeconds(51, 32, 19.85593L), L = ToArcSeconds(19, 36, 3.24319L);
  InterpolationTrace steps;
  const long double N = grid.InterpolateN(B, L, steps).value();
  FrameAdjustmentTrace frame;
  const long double adjusted = AdjustToFrame(FrameOption::Etrf89PL, B, L, N, frame);

  const std::string point =
      "--frame 1 --task 2 " + ModelOption() + " --point 'A100 51 32 19.85593 19 36  3.24319 180.000'";
  Outcome run = Shell("BATCH " + point + " --explain");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& text = run.out;
  // The prefixes that begin with a newline and two spaces match only at the start of a line: N
  // alone is thus not taken for N' or for a node such as N00. The others take the first place
  // where they occur. The order of this table does not matter, since each search starts at the top
  // of the text.
  const struct {
    std::string prefix;
    long double value;
  } shown[] = {
      {"\n  B = 51° 32' 19.85593\" = ", B},
      {"\n  L = 19° 36' 3.24319\" = ", L},
      {"\n  R = ", steps.R},
      {"\n  S = ", steps.S},
      {"\n  I = ", static_cast<long double>(steps.I)},
      {", J = ", static_cast<long double>(steps.J)},
      {"\n  u = R - I = ", steps.u},
      {"\n  v = S - J = ", steps.v},
      {"\n  N = ", N},
      {"\n  X = ", frame.before.X},
      {", Y = ", frame.before.Y},
      {", Z = ", frame.before.Z},
      {"\n  X' = ", frame.after.X},
      {", Y' = ", frame.after.Y},
      {", Z' = ", frame.after.Z},
      {"\n  h' = ", frame.height},
      {"\n  N' = ", adjusted},
      {"He = ", 180},
      {"Hn = He - N' = ", 180.0L - adjusted},
  };
  for (const auto& s : shown) EXPECT_EQ(NumberAfter(text, s.prefix), s.value) << s.prefix;
  // This order runs around the cell, not row by row, and is that of both steps.nodes and
  // steps.weights. Sorting the names would compare N01 with the values of N10.
  static const char* const kNodes[] = {"N00", "N10", "N11", "N01"};
  for (std::size_t corner = 0; corner < 4; ++corner) {
    std::size_t at = text.find("\n  " + std::string(kNodes[corner]));
    ASSERT_NE(at, std::string::npos) << kNodes[corner];
    // The match begins with a newline, so the end of the line is searched from at + 1; a search
    // from `at` would find that same newline and give an empty line.
    std::string line = text.substr(at, text.find('\n', at + 1) - at);
    EXPECT_EQ(NumberAfter(line, ") = "), steps.nodes[corner]) << line;
    // A node's line holds two numbers: its value after the closing bracket and its weight after
    // "waga". Cutting the line at that word keeps the first equals sign from being taken for the
    // weight's.
    EXPECT_EQ(NumberAfter(line.substr(line.find("waga")), " = "), steps.weights[corner]) << line;
  }
  // The steps, then the very line that the point gives without them.
  std::string line = Shell("BATCH " + point).out;
  // Guards the subtraction below: the sizes are unsigned, and a shorter text would wrap to a huge
  // offset. Being strictly longer also proves that some explanation precedes the line.
  ASSERT_GT(text.size(), line.size());
  EXPECT_EQ(text.substr(text.size() - line.size()), line);
}

// Goes through the ways in which a point has no result, and checks that the explanation gives the
// reason while the last line stays the ordinary result line.
TEST(BatchOptionsTest, ExplainsAPointOutsideAndAFaultyRecord) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  Outcome outside =
      Shell("BATCH --frame 3 --task 1 --point 'Wilno 54 41 13 25 16 47' --explain " + Quoted(folder.path()));
  EXPECT_EQ(outside.status, 5);
  // The limits are open: R must lie between -1 and 801 and S between -1 and 1201, so a place up to
  // one step beyond the outermost nodes 0, 800 and 1200 is still accepted.
  EXPECT_NE(outside.out.find("punkt poza obszarem dopuszczalnym: potrzeba -1 < R < 801 i -1 < S < 1201"),
            std::string::npos)
      << outside.out;
  // Lines splits at LF here, so the CR of the line's end stays on it and is part of the expected
  // text.
  EXPECT_EQ(Lines(outside.out).back(), "Wilno *** punkt poza obszarem dopuszczalnym (1)\r");

  // The explanation names the point whole; its result line holds 16 bytes.
  Outcome whole = Shell(
      "BATCH --frame 3 --task 1 --point 'Kopiec_Ko\xC5\x9B"
      "cius\xC3\xB3_10 51 32 1 19 36 3' --explain " +
      Quoted(folder.path()));
  EXPECT_NE(whole.out.find("\npunkt Kopiec_Kościusó_10\n"), std::string::npos) << whole.out;
  // The 16 bytes end inside a letter: "Kopiec_Ko" takes 9, "ś" 2 and "cius" 4, which makes 15, so
  // only the first of the two bytes of "ó" fits. The literal is split after \x9B because the c
  // that follows is itself a hexadecimal digit and would join the escape.
  EXPECT_EQ(Lines(whole.out).back().substr(0, 16),
            "Kopiec_Ko\xC5\x9B"
            "cius\xC3");

  // A comma separates fields as a semicolon does, so "19,85593" gives two of them. The point is
  // then read as B = 51 32 19 and L = 85593 19 36, which is a well-formed record far outside the
  // area. Hence the result is "outside", and the warning tells about the comma.
  Outcome commas =
      Shell("BATCH --frame 3 --task 1 --point 'A100;51;32;19,85593;19;36;3,24319' " + Quoted(folder.path()));
  EXPECT_EQ(commas.status, 5);
  EXPECT_EQ(commas.out, "A100 *** punkt poza obszarem dopuszczalnym (1)\r\n");
  EXPECT_NE(commas.err.find("  uwaga: przecinek między cyframi (np. 19,85593)"), std::string::npos)
      << commas.err;

  // The record has five numbers where a place needs six, and task 2 needs a height as well. In the
  // expected line \xB3 is "ł" in Windows-1250, the encoding of the message in the results.
  Outcome faulty = Shell("BATCH --frame 3 --task 2 --point 'A104 51 33 16.39394 19 36' --explain " +
                         Quoted(folder.path()));
  EXPECT_EQ(faulty.status, 5);
  EXPECT_NE(faulty.out.find("rekord błędny"), std::string::npos) << faulty.out;
  EXPECT_EQ(Lines(faulty.out).back(),
            "*** B\xB3"
            "edny rekord: A104 51 33 16.39394 19 36\r");
}

// On a terminal whose locale is UTF-8 a point's line is shown in UTF-8, its
// prefix too; into a pipe it has the result files' bytes.
TEST(BatchOptionsTest, PointOnAUtf8TerminalIsShownInUtf8) {
  // Only a real terminal brings out the conversion, and script(1) supplies one. Without the tool
  // the test is skipped, not failed.
  if (Shell("command -v script").status != 0) GTEST_SKIP() << "no script(1) to give a terminal";
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  const std::string point =
      "BATCH --frame 1 --task 2 --point '\xC5\x81\xC3\xB3"
      "d\xC5\xBA 51 32' --model " +
      Quoted(folder / "tellumap_2008Z.bin");
  // LC_ALL and LC_CTYPE would take precedence over LANG, so they are emptied, which counts as
  // unset, and LANG alone decides. The command is in double quotes because the point inside it
  // already uses single ones.
  Outcome terminal = Shell("LC_ALL= LC_CTYPE= LANG=C.UTF-8 script -qec \"" + point + "\" /dev/null");
  EXPECT_NE(terminal.out.find("*** Błedny rekord: Łódź 51 32"), std::string::npos) << terminal.out;
  // The same command without a terminal gives mixed encodings in one line: the prefix keeps its
  // Windows-1250 byte \xB3, and the name keeps the UTF-8 bytes it was given.
  Outcome pipe = Shell(point);
  EXPECT_EQ(pipe.out,
            "*** B\xB3"
            "edny rekord: \xC5\x81\xC3\xB3"
            "d\xC5\xBA 51 32\r\n");
}

// A skipped point writes nothing to standard output, so a script that reads it gets no line at
// all. The reason goes to standard error, and status 5 tells that the point was missed.
TEST(BatchOptionsTest, SkippedPointSaysWhyThereIsNoResultLine) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  // The first two records have only the message. "ONLYNAME" has too few fields, as "A100" has, but
  // no digit; the digits of "A100" are what bring the additional warning about a line that may
  // have been meant as data.
  const struct {
    const char* record;
    const char* warning;  // after the message
  } cases[] = {
      {"", ""},
      {"ONLYNAME", ""},
      {"0 51 32 19.85593 19 36 3.24319",
       "  uwaga: rekord pominięty, bo jego nazwą jest 0 (tak oznacza się wiersz, który nie jest punktem): 1, "
       "pierwszy w wierszu 1\n"},
      {"A100",
       "  uwaga: wiersz z cyframi pominięty: nie jest rekordem (za mało pól): 1, pierwszy w wierszu 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    Outcome point =
        Shell("BATCH --frame 3 --task 1 --point '" + std::string(c.record) + "' " + Quoted(folder.path()));
    EXPECT_EQ(point.status, 5);
    EXPECT_EQ(point.out, "");
    EXPECT_EQ(point.err, "*** Rekord pominięty: mniej niż dwa pola albo nazwa 0; brak wiersza wyników\n" +
                             std::string(c.warning));
  }
}

// bl with one line of every kind.
constexpr const char* kEveryKind =
    "A100 51 32 19.85593 19 36  3.24319\n"   // computed
    "A100;51;32;19,85593;19;36;3,24319\n"    // a spreadsheet's decimal commas: outside
    "Wilno 54 41 13 25 16 47\n"              // outside
    "A104 51 33 16,39394 19\n"               // faulty, with a decimal comma
    "A105 51.0 33 16 19 36 2\n"              // faulty
    "0 51 32 19.85593 19 36 3.24319\n"       // skipped
    "\n"                                     // skipped
    "A101 51 32 13.75670 19 36  4.91254\n";  // computed

TEST(BatchOptionsTest, SummaryCountsEveryKindOfLineAndHintsAtDecimalCommas) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kEveryKind);
  Outcome run = Shell("BATCH --frame 1 " + Quoted(folder.path()));
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out,
            (folder / "bl").string() + "->" + (folder / "bln").string() +
                "\n koniec obliczeń \n"
                "zadanie 1 (bl -> bln): 8 wierszy: 2 obliczone, 2 błędne rekordy, 2 poza obszarem, "
                "2 puste\n"
                "  uwaga: przecinek między cyframi (np. 19,85593) w wierszach błędnych lub poza "
                "obszarem: 2. Przecinek rozdziela pola rekordu, a separatorem dziesiętnym jest kropka "
                "(19.85593); dane z arkusza z przecinkiem dziesiętnym czyta opcja --spreadsheet.\n"
                "  uwaga: rekord pominięty, bo jego nazwą jest 0 (tak oznacza się wiersz, który nie jest "
                "punktem): 1, pierwszy w wierszu 6\n");
  // In a folder run the summary and its warnings go to standard output, unlike in a run with
  // --output, whose messages go to standard error.
  EXPECT_EQ(run.err, "");
}

TEST(BatchOptionsTest, ExitStatusFiveYieldsToEveryOther) {
  struct Case {
    std::string bl;
    bool resultIsAFolder;  // blh_n.1, for a task 2 that cannot write
    int status;
  };
  // Status 5 means that something in the input gave no result, and 0 that nothing was missed. The
  // last case has both a faulty record in task 1 and a result that task 2 cannot write: the
  // failure's status 1 must win over 5.
  const Case cases[] = {
      {"A100 51 32 19.85593 19 36  3.24319\n", false, 0},
      {"A100 51 32 19.85593 19 36  3.24319\nA1 51\n", false, 5},
      {"Wilno 54 41 13 25 16 47\n", false, 5},
      {"0\n\n", false, 5},  // no record from an input that is not empty
      {"\n \n", false, 0},  // blank lines only: nothing missed
      {"A1 51\n", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bl);
    TemporaryFolder folder;
    test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    WriteFile(folder / "bl", c.bl);
    // Task 2 has one good record in every case, so a 5 comes from task 1 alone: a task without any
    // record is not excused by another one that computed. The missing blh_n does not count as a
    // fault, as the first case shows with its 0.
    WriteFile(folder / "blh_e", "A100 51 32 19.85593 19 36  3.24319 180\n");
    // A folder in the place of the result file makes task 2 unable to put its result there.
    if (c.resultIsAFolder) fs::create_directory(folder / "blh_n.1");
    EXPECT_EQ(Shell("BATCH --frame 2 " + Quoted(folder.path())).status, c.status);
  }
}

// The model may have any name and lie in any folder once --model gives it. The failures that
// follow check that the message names the place searched and that its hint fits the way in which
// the model was chosen.
TEST(BatchOptionsTest, OneModelServesAnyFolder) {
  TemporaryFolder models, job;
  test_support::WriteConstantModel(models / "geoida.bin", 3448200);
  WriteFile(job / "bl", "A100 51 32 19.85593 19 36  3.24319\n");
  Outcome run = Shell("BATCH --frame 3 --model " + Quoted(models / "geoida.bin") + " " + Quoted(job.path()));
  EXPECT_EQ(run.status, 0) << run.out;
  // The model's value 3448200 comes out as 34.482, so a stored unit is a hundred-thousandth of the
  // printed one; frame 3 leaves it unchanged here. The name is padded on the left to 16 bytes,
  // twelve blanks before "A100".
  EXPECT_EQ(ReadFile(job / "bln"),
            "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n");

  Outcome missing =
      Shell("BATCH --frame 3 --model " + Quoted(models / "brak.bin") + " " + Quoted(job.path()));
  EXPECT_EQ(missing.status, 3);
  // This hint suits a model sought in the job's own folder. Where --model already named the file,
  // the message asks the user to check that path instead, so the two cases must not share one
  // text.
  const std::string hint =
      "  wskazówka: model z innego miejsca podaje opcja --model PLIK albo zmienna ORTAVA_MODEL\n";
  EXPECT_EQ(missing.out, "*** Brak pliku modelu: " + (models / "brak.bin").string() +
                             "\n  szukano: " + (models / "brak.bin").string() +
                             " (opcja --model)\n  wskazówka: sprawdź ścieżkę podaną w opcji --model\n");

  Outcome inFolder = Shell("BATCH --frame 3 " + Quoted(job.path()));
  EXPECT_EQ(inFolder.status, 3);
  EXPECT_EQ(inFolder.out, "*** Brak pliku: tellumap_2008Z.bin\n  szukano: " +
                              (job / "tellumap_2008Z.bin").string() + "\n" + hint);

  // Eight bytes hold two values of four bytes each, hence "2 z 962001" in the message. An
  // incomplete model gives the same status 3 as a missing one, and no point is computed from it.
  test_support::WriteFile(models / "krotki.bin", std::string(8, '\0'));
  Outcome shortModel =
      Shell("BATCH --frame 3 --task 1 --point 'A 51 0 0 19 0 0' --model " + Quoted(models / "krotki.bin"));
  EXPECT_EQ(shortModel.status, 3);
  EXPECT_EQ(shortModel.err, "*** Plik " + (models / "krotki.bin").string() +
                                " jest niekompletny: zawiera 2 z 962001 wartości modelu\n");
}

// Takes the digest from the system's own tool, so the program's digests are checked against an
// independent computation. SHA-256 has 32 bytes, which print as 64 digits before the file's name.
// If the tool fails, the empty text matches no digest.
std::string Sha256Sum(const fs::path& file) {
  Outcome sum = Shell("sha256sum " + Quoted(file));
  return sum.out.substr(0, 64);
}

TEST_F(DemonstrationFolder, ReportTellsWhatProducedTheResults) {
  // Without blh_n task 3 has no input, so the report must hold two tasks and not a third empty
  // one.
  fs::remove(folder / "blh_n");
  Outcome run = Shell("BATCH --frame 2 " + ModelOption() + " --report " + Quoted(folder / "raport.json") +
                      " " + Quoted(folder.path()));
  EXPECT_EQ(run.status, 5);
  nlohmann::json report = nlohmann::json::parse(ReadFile(folder / "raport.json"));
  EXPECT_EQ(report["program"], "tellumap_2008Z-batch");
  // rfind from position 0 can match only at the very start, so this asks for a version that begins
  // with "2." and leaves the rest open.
  EXPECT_EQ(report["version"].get<std::string>().rfind("2.", 0), 0u);
  EXPECT_EQ(report["model"]["path"], ModelFile().string());
  // 962001 values of four bytes each give this size.
  EXPECT_EQ(report["model"]["size"], 3848004);
  EXPECT_EQ(report["model"]["sha256"], Sha256Sum(ModelFile()));
  EXPECT_EQ(report["frame"]["number"], 2);
  EXPECT_EQ(report["frame"]["label"], "ETRF-2005 ep.2008.13");
  ASSERT_EQ(report["tasks"].size(), 2u);
  const struct {
    int task;
    const char *input, *result;
  } tasks[] = {{1, "bl", "bln"}, {2, "blh_e", "blh_n.1"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const nlohmann::json& task = report["tasks"][i];
    EXPECT_EQ(task["task"], tasks[i].task);
    // Checks the input and the result alike against the files on disk after the run. A digest
    // taken before the last bytes were written would differ here.
    for (const auto& [key, name] :
         {std::pair{"input", tasks[i].input}, std::pair{"result", tasks[i].result}}) {
      EXPECT_EQ(task[key]["path"], (folder / name).string());
      EXPECT_EQ(task[key]["size"], fs::file_size(folder / name));
      EXPECT_EQ(task[key]["sha256"], Sha256Sum(folder / name));
    }
    EXPECT_EQ(task["lines"], 6);
    EXPECT_EQ(task["computed"], 4);
    EXPECT_EQ(task["faulty"], 1);
    EXPECT_EQ(task["outside"], 1);
    EXPECT_EQ(task["empty"], 0);
  }
  for (const char* time : {"start", "end"}) {
    std::string text = report[time];
    // The fixed length, the T and the final Z pin down a UTC time in whole seconds, without a
    // fraction or an offset.
    EXPECT_EQ(text.size(), 20u) << text;  // 2026-05-04T07:08:09Z
    EXPECT_EQ(text[10], 'T');
    EXPECT_EQ(text.back(), 'Z');
  }
  // Times of one fixed form, with the largest unit first, sort as text in the order of time. Equal
  // ones are allowed, as a short run can start and end within the same second.
  EXPECT_LE(report["start"].get<std::string>(), report["end"].get<std::string>());
  EXPECT_EQ(report["exitStatus"], 5);
}

TEST_F(DemonstrationFolder, ReportOfAStreamAndOfARunWithoutModel) {
  Outcome stream =
      Shell("BATCH --frame 1 --task 1 " + ModelOption() + " --input - --output " + Quoted(folder / "wyniki") +
            " --report " + Quoted(folder / "r.json") + " <" + Quoted(folder / "bl"));
  EXPECT_EQ(stream.status, 5);
  nlohmann::json report = nlohmann::json::parse(ReadFile(folder / "r.json"));
  // Standard input is told by the bytes that the run read from it.
  EXPECT_EQ(report["tasks"][0]["input"], nlohmann::json({{"path", "-"},
                                                         {"size", ReadFile(folder / "bl").size()},
                                                         {"sha256", Sha256Sum(folder / "bl")}}));
  // The result went to a named file, so its digest can be compared with the finished file.
  EXPECT_EQ(report["tasks"][0]["result"]["sha256"], Sha256Sum(folder / "wyniki"));

  // The folder holds no model, so the run ends with status 3 before any task. The report is still
  // written, over the one of the run before: it names the path that was searched, has null for the
  // digest and an empty list of tasks.
  Outcome noModel =
      Shell("BATCH --frame 1 --report " + Quoted(folder / "r.json") + " " + Quoted(folder.path()));
  EXPECT_EQ(noModel.status, 3);
  report = nlohmann::json::parse(ReadFile(folder / "r.json"));
  EXPECT_EQ(report["model"]["path"], (folder / "tellumap_2008Z.bin").string());
  EXPECT_EQ(report["model"]["sha256"], nullptr);
  EXPECT_EQ(report["tasks"], nlohmann::json::array());
  EXPECT_EQ(report["exitStatus"], 3);
}

// RFC 4180, strictly: CR LF after every record, quotes only around whole
// fields, a doubled quote inside them. Fails the test on anything else.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  // Starts with one record of one empty field, so that there is always a current field to append
  // to.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Taken anew for each character, because adding a field or a record can move the vectors and
    // would leave an older reference dangling.
    std::string& field = records.back().back();
    char c = text[i];
    // A quote opens a quoted field only while the field is still empty; later in the field it
    // falls through to the failure below.
    if (c == '"' && field.empty()) {
      // The inner loop starts after the opening quote and stops on the closing one, which the
      // outer loop then steps over. A doubled quote adds one quote and skips the second: the cell
      // \"a\"\"b\" is read as a\"b. Commas and line ends in here are plain text.
      for (++i;; ++i) {
        if (i >= text.size()) {
          ADD_FAILURE() << "unclosed quote";
          return records;
        }
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (text[i] == '"') {
          break;
        } else {
          field += text[i];
        }
      }
      if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\r')
        ADD_FAILURE() << "text after quote";
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') ADD_FAILURE() << "CR without LF";
      ++i;
      // A new record begins only if more text follows, so the CR LF at the very end does not add
      // an empty record to the count.
      if (i + 1 < text.size()) records.emplace_back(1);
    } else if (c == '"' || c == '\n') {
      ADD_FAILURE() << "bare quote or LF at " << i;
    } else {
      field += c;
    }
  }
  if (text.empty() || text.substr(text.size() - 2) != "\r\n") ADD_FAILURE() << "last record without CR LF";
  return records;
}

// The value and label of a result line, from its fields after the name.
struct ResultFields {
  std::string value, label;
};
ResultFields FieldsOf(const std::string& line) {
  // The name has a fixed width of 16 bytes and is cut off by position, so a blank inside or before
  // it cannot shift the fields that follow.
  std::istringstream fields(line.substr(16));
  std::string skip, value;
  // Skips the degrees, minutes and seconds of both coordinates; the field after these six is the
  // result.
  for (int i = 0; i < 6; ++i) fields >> skip;
  fields >> value;
  // The label may contain blanks, so it is everything from "ETRF" to the end of the line, not a
  // single field.
  return {value, line.substr(line.find(" ETRF") + 1)};
}

TEST_F(DemonstrationFolder, CsvAndGeoJsonHoldTheRecordsOfTheResultLines) {
  // The new record is Windows-1250 with commas as separators, which tests the name's conversion
  // and the coordinates kept as written. The record named 0 is skipped and must give no row.
  WriteFile(folder / "bl", Demo("bl") + "\xA3\xF3\x64\x9F,52,13,4.5,21,0,1.25\n0 skipped\n");
  WriteFile(folder / "blh_e", Demo("blh_e") +
                                  "Huge 51 32 19.85593 19 36 3.24319 1e40\n"  // a value in E form
                                  "Far 51 32 19,85593 19 36 3,24319 180\n");  // L = 85593°
  const std::string csvFile = (folder / "punkty.csv").string(),
                    geoFile = (folder / "punkty.geojson").string();
  Outcome run = Shell("BATCH --frame 1 --tasks 1,2 " + ModelOption() + " --csv '" + csvFile +
                      "' --geojson '" + geoFile + "' " + Quoted(folder.path()));
  ASSERT_EQ(run.status, 5) << run.out << run.err;

  enum {
    kTask,
    kName,
    kName16,
    kLatitude,
    kLongitude,
    kCoordinates,
    kHeight,
    kN,
    kNormal,
    kEllipsoidal,
    kStatus,
    kFrame,
    kLine,
    kColumns
  };
  std::vector<std::vector<std::string>> csv = ReadCsv(ReadFile(csvFile));
  // One header, then seven rows of task 1 (six demonstration records and one more) and eight of
  // task 2 (six and two more). Rows 1 to 7 thus belong to task 1 and 8 to 15 to task 2, which the
  // indices below rely on.
  ASSERT_EQ(csv.size(), 1u + 7 + 8);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"task", "name", "name16", "latitude", "longitude",
                                              "coordinates", "height", "n", "normal_height",
                                              "ellipsoidal_height", "status", "frame", "line"}));
  std::vector<std::string> bln = Lines(ReadFile(folder / "bln"), "\r\n");
  std::vector<std::string> blhn = Lines(ReadFile(folder / "blh_n.1"), "\r\n");
  ASSERT_EQ(bln.size() + blhn.size(), csv.size() - 1);
  // Asserted before any cell is used, since the checks below index the columns without looking at
  // the row's length.
  for (std::size_t i = 1; i < csv.size(); ++i) ASSERT_EQ(csv[i].size(), std::size_t(kColumns)) << i;

  // The degrees follow from the fields: 51 + 32/60 + 19.85593/3600 = 51.538848869. The coordinates
  // keep the double space of the input. A height that task 1 does not read or compute is an empty
  // cell, not a zero.
  EXPECT_EQ(csv[1], (std::vector<std::string>{"1", "A100", "A100", "51.538848869", "19.600900886",
                                              "51 32 19.85593 19 36  3.24319", "", FieldsOf(bln[0]).value, "",
                                              "", "ok", "ETRF-89(PL)", ""}));
  // A faulty record keeps its name; task 1's has no point, task 2's lacks only its height.
  EXPECT_EQ(csv[5][kTask] + csv[5][kName] + csv[5][kLatitude] + csv[5][kStatus] + csv[5][kLine],
            "1A104faultyA104 51 33 16.39394 19 36");
  // Row 12 is the fifth record of task 2, the same point as row 5. With the height missing its
  // place is still complete: 51 + 33/60 + 16.39394/3600 = 51.554553872.
  EXPECT_EQ(csv[12][kName] + "|" + csv[12][kLatitude] + "|" + csv[12][kStatus], "A104|51.554553872|faulty");
  EXPECT_EQ(csv[6][kName] + "|" + csv[6][kN] + "|" + csv[6][kStatus], "Wilno||outside");
  EXPECT_EQ(csv[7][kName] + "|" + csv[7][kLatitude] + "|" + csv[7][kLongitude] + "|" + csv[7][kCoordinates],
            "Łódź|52.217916667|21.000347222|52,13,4.5,21,0,1.25");
  // Task 2: the height read, N' and the normal height, each as its own column.
  EXPECT_EQ(csv[8][kTask] + "|" + csv[8][kName] + "|" + csv[8][kHeight] + "|" + csv[8][kN] + "|" +
                csv[8][kNormal] + "|" + csv[8][kEllipsoidal],
            "2|A100|180|" + csv[1][kN] + "|" + FieldsOf(blhn[0]).value + "|");
  // Beside a height of 1e40 the anomaly is far below the printed precision, so the normal height
  // is 1e40 itself, in the exponent form of the result lines.
  EXPECT_EQ(csv[14][kNormal], "1.0E+0040");
  EXPECT_EQ(csv[15][kName] + "|" + csv[15][kLatitude] + "|" + csv[15][kLongitude] + "|" + csv[15][kStatus],
            "Far|||outside");  // no point on Earth
  for (std::size_t i = 1; i < csv.size(); ++i) {
    // The rows of the second task continue the count of the first: with seven lines in bln, row 8
    // belongs to blhn[8 - 1 - 7], its first line.
    const std::string& line = i <= bln.size() ? bln[i - 1] : blhn[i - 1 - bln.size()];
    if (csv[i][kStatus] == "ok") {
      // The value of a result line is N' in task 1 and the normal height in task 2, so the column
      // to compare depends on the task.
      EXPECT_EQ(csv[i][csv[i][kTask] == "1" ? kN : kNormal], FieldsOf(line).value) << line;
      EXPECT_EQ(csv[i][kFrame], FieldsOf(line).label) << line;
    }
  }

  // The same records, columns and numbers as GeoJSON features.
  nlohmann::json layer = nlohmann::json::parse(ReadFile(geoFile));
  EXPECT_EQ(layer["type"], "FeatureCollection");
  ASSERT_EQ(layer["features"].size(), csv.size() - 1);
  // An empty CSV cell corresponds to null in GeoJSON. The others are compared as numbers, so
  // 1.0E+0040 and another spelling of the same value count as equal.
  auto number = [](const std::string& text) {
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(std::stod(text));
  };
  auto text = [](const std::string& value) {
    return value.empty() ? nlohmann::json(nullptr) : nlohmann::json(value);
  };
  for (std::size_t i = 1; i < csv.size(); ++i) {
    const std::vector<std::string>& row = csv[i];
    // A record without a place has a null geometry, yet is still a feature. GeoJSON puts the
    // longitude before the latitude, the reverse of the order of the columns.
    nlohmann::json geometry =
        row[kLatitude].empty()
            ? nlohmann::json(nullptr)
            : nlohmann::json({{"type", "Point"},
                              {"coordinates", {std::stod(row[kLongitude]), std::stod(row[kLatitude])}}});
    // The expected feature is built from the CSV row, so the two files are checked against each
    // other. The whole objects are compared, so a missing property or an unexpected one fails as
    // well as a different value.
    nlohmann::json expected = {{"type", "Feature"},
                               {"geometry", geometry},
                               {"properties",
                                {{"task", std::stoi(row[kTask])},
                                 {"name", row[kName]},
                                 {"name16", row[kName16]},
                                 {"latitude", number(row[kLatitude])},
                                 {"longitude", number(row[kLongitude])},
                                 {"coordinates", row[kCoordinates]},
                                 {"height", number(row[kHeight])},
                                 {"n", number(row[kN])},
                                 {"normal_height", number(row[kNormal])},
                                 {"ellipsoidal_height", number(row[kEllipsoidal])},
                                 {"status", row[kStatus]},
                                 {"frame", row[kFrame]},
                                 {"line", text(row[kLine])}}}};
    EXPECT_EQ(layer["features"][i - 1], expected) << i;
  }
}

// GDAL, which QGIS reads with, takes the CSV as points in ETRS89 with typed
// columns, by its .csvt and .prj alone; GeoJSON as points in WGS 84 (where
// it guesses the types from the values, which every column has in three tasks).
TEST_F(DemonstrationFolder, GdalReadsTheCsvAndGeoJsonAsPoints) {
  Outcome run = Shell("BATCH --frame 1 " + ModelOption() + " --csv " + Quoted(folder / "p.csv") +
                      " --geojson " + Quoted(folder / "p.geojson") + " " + Quoted(folder.path()));
  ASSERT_EQ(run.status, 5) << run.err;
  // This is ogrinfo's listing of the columns in their order. A column read as text where Real is
  // expected would break the block, so one search checks the names, types and order together.
  const std::string types =
      "task: Integer (0.0)\nname: String (0.0)\nname16: String (0.0)\nlatitude: Real (0.0)\nlongitude: Real "
      "(0.0)\n"
      "coordinates: String (0.0)\nheight: Real (0.0)\nn: Real (0.0)\nnormal_height: Real (0.0)\n"
      "ellipsoidal_height: Real (0.0)\nstatus: String (0.0)\nframe: String (0.0)\nline: String (0.0)\n";
  // Each text ends with the bracket that closes the whole coordinate system and the line's end, so
  // it matches the identifier of the system itself and not that of a part nested deeper in it.
  for (const auto& [file, crs] :
       {std::pair{"p.csv", "ID[\"EPSG\",4258]]\n"}, {"p.geojson", "ID[\"EPSG\",4326]]\n"}}) {
    SCOPED_TRACE(file);
    Outcome info = Shell("ogrinfo -al -so " + Quoted(folder / file));
    ASSERT_EQ(info.status, 0) << info.err;
    // Three tasks with six records each make 18 features. The faulty records without a place are
    // counted too.
    EXPECT_NE(info.out.find("Geometry: Point\nFeature Count: 18\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(crs), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(types), std::string::npos) << info.out;
  }
  // A computed point: its place, name and value as the result line has them.
  Outcome point = Shell("ogrinfo -al -q -where \"task = 1 AND name = 'A100'\" " + Quoted(folder / "p.csv"));
  // The longitude comes first in this notation, with the same nine decimals as in the CSV.
  EXPECT_NE(point.out.find("POINT (19.600900886 51.538848869)"), std::string::npos) << point.out;
  // The number is compared as text with the result line's field, so it must come through GDAL
  // without a changed digit.
  EXPECT_NE(point.out.find("n (Real) = " + FieldsOf(Lines(ReadFile(folder / "bln"), "\r\n")[0]).value),
            std::string::npos)
      << point.out;
}

// Names and faulty lines that a spreadsheet would evaluate stay text; the
// numbers, negative ones too, stay numbers.
TEST_F(DemonstrationFolder, CsvTextCellsNeverStartAFormula) {
  // Each of the first four names starts with a sign that a spreadsheet may take for a formula. The
  // next two records are faulty, so their text reaches the column of the faulty line as well. The
  // last has negative numbers, which must not be guarded.
  WriteFile(folder / "bl",
            "=HYPERLINK(\"x\") 51 32 19.85593 19 36 3.24319\n"
            "+1+cmd|/C 51 32 19.85593 19 36 3.24319\n"
            "@SUM(A1) 51 32 19.85593 19 36 3.24319\n"
            "-A 51 32 19.85593 19 36 3.24319\n"
            "\tTAB 51 32 19.85593\n"
            "=faulty 51.0 32 19.85593 19 36 3.24319\n"
            "plain -51 32 19.85593 -19 36 3.24319\n");
  Outcome run = Shell("BATCH --frame 1 --tasks 1 " + ModelOption() + " --csv " + Quoted(folder / "c.csv") +
                      " " + Quoted(folder.path()));
  ASSERT_EQ(run.status, 5) << run.err;
  std::vector<std::vector<std::string>> csv = ReadCsv(ReadFile(folder / "c.csv"));
  ASSERT_EQ(csv.size(), 8u);
  const std::string text = ReadFile(folder / "c.csv");
  // Looks at the raw bytes because ReadCsv would undo the quoting: the apostrophe stands inside
  // the quotes, and each quote of the name is doubled.
  EXPECT_NE(text.find("\r\n1,\"'=HYPERLINK(\"\"x\"\")\","), std::string::npos) << text;
  EXPECT_EQ(csv[2][1] + "|" + csv[2][2], "'+1+cmd|/C|'+1+cmd|/C");  // the name and its 16 bytes
  EXPECT_EQ(csv[3][1], "'@SUM(A1)");
  EXPECT_EQ(csv[4][1], "'-A");
  EXPECT_EQ(csv[5][12], "'\tTAB 51 32 19.85593");  // a faulty line
  EXPECT_EQ(csv[6][12], "'=faulty 51.0 32 19.85593 19 36 3.24319");
  // The minus belongs to the degrees alone, and minutes and seconds are added to them: -51 +
  // 0.538848869 = -50.461151131. The cells begin with a minus and no apostrophe, so they stay
  // numbers.
  EXPECT_EQ(csv[7][1] + "|" + csv[7][3] + "|" + csv[7][4], "plain|-50.461151131|-18.399099114");
}

// An input without a line is no fault: the status is 0 and both files are still made complete, the
// GeoJSON with an empty list and the CSV with its header alone.
TEST_F(DemonstrationFolder, GisFilesOfAStreamAndOfNoRecords) {
  Outcome run = Shell("BATCH --frame 3 --task 1 " + ModelOption() + " --input - --output - --geojson " +
                      Quoted(folder / "g.json") + " --csv " + Quoted(folder / "c.csv") + " </dev/null");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(folder / "g.json")),
            nlohmann::json({{"type", "FeatureCollection"}, {"features", nlohmann::json::array()}}));
  EXPECT_EQ(
      ReadFile(folder / "c.csv"),
      "task,name,name16,latitude,longitude,coordinates,height,n,normal_height,ellipsoidal_height,status,"
      "frame,line\r\n");

  // The folder "brak" does not exist and is not created for the file, so the output is refused
  // with the status 1 of a failure to write.
  Outcome unwritable =
      Shell("BATCH --frame 3 --task 1 " + ModelOption() + " --input " + Quoted(folder / "bl") +
            " --output - --csv " + Quoted(folder / "brak" / "c.csv"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("*** Nie można utworzyć pliku: " + (folder / "brak" / "c.csv").string()),
            std::string::npos)
      << unwritable.err;
}

TEST_F(DemonstrationFolder, FailuresOfAStreamAndOfTheReportAreFaults) {
  const std::string task = "BATCH --frame 3 --task 1 " + ModelOption();
  // The device /dev/full accepts being opened and fails each write for lack of space, so that case
  // tests an error which shows only while results are written. The others fail on opening a file
  // or on a path that the run already uses.
  const struct {
    std::string command, message;  // the message ends the line that begins with it
  } cases[] = {
      {task + " --input " + Quoted(folder / "brak") + " --output -",
       "*** Nie można odczytać pliku: " + (folder / "brak").string() + " (nie ma takiego pliku ani folderu)"},
      {task + " --input " + Quoted(folder / "bl") + " --output - >/dev/full",
       "*** Błąd zapisu pliku: - (brak miejsca na dysku)"},
      {task + " --input " + Quoted(folder / "bl") + " --output " + Quoted(ModelFile()),
       "*** Plik wyników jest zarazem plikiem modelu: " + ModelFile().string()},
      {task + " --input - --output - </dev/null --report " + Quoted(folder / "brak" / "r.json"),
       "*** Nie można utworzyć pliku: " + (folder / "brak" / "r.json").string() +
           " (nie ma takiego pliku ani folderu)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Outcome run = Shell(c.command);
    EXPECT_EQ(run.status, 1);
    // The newline after the message makes sure that nothing follows the reason in brackets.
    EXPECT_NE(run.err.find(c.message + "\n"), std::string::npos) << run.err;
  }
  // The model was named as an output above. Its full size afterwards shows that the refusal came
  // before the file was emptied.
  EXPECT_EQ(ReadFile(ModelFile()).size(), 3848004u);
}

TEST_F(DemonstrationFolder, FurtherOutputsNeverReplaceTheFilesOfTheRun) {
  // Kept from before the runs, since a wrongly accepted option would overwrite the input itself.
  const std::string bl = ReadFile(folder / "bl");
  for (const char* option : {"--csv", "--geojson", "--report"}) {
    for (const char* name : {"bl", "bln"}) {
      SCOPED_TRACE(std::string(option) + " " + name);
      Outcome run = Shell("BATCH --frame 1 --tasks 1 " + ModelOption() + " " + option + " " +
                          Quoted(folder / name) + " " + Quoted(folder.path()));
      EXPECT_EQ(run.status, 1);
      // The message tells which role the file already has, input for bl and result for bln. One
      // side of the comparison is made a std::string so that the characters are compared and not
      // two pointers.
      EXPECT_NE(
          run.out.find(std::string("*** Plik jest zarazem plikiem ") +
                       (name == std::string("bl") ? "danych: " : "wyników: ") + (folder / name).string()),
          std::string::npos)
          << run.out;
      EXPECT_EQ(ReadFile(folder / "bl"), bl);
      EXPECT_EQ(ReadFile(folder / "bln"), FolderResult(1, 1));
    }
  }
}

// Each line of arguments must be refused with status 2 before anything is read or written. Some
// cases differ only in spelling: \"a\" and \"./a\" are the same file, and \"--task 1\" and
// \"--task=2\" set the same option.
TEST(BatchOptionsTest, RefusesOptionsThatDoNotGoTogether) {
  TemporaryFolder folder;
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"--frame 1 --input bl", "opcja --input wymaga opcji --task"},
      {"--frame 1 --output -", "opcja --output wymaga opcji --task"},
      {"--frame 1 --point 'A 51 0 0 19 0 0'", "opcja --point wymaga opcji --task"},
      {"--frame 1 --task 1", "opcja --task wymaga opcji --input i --output albo --point"},
      {"--frame 1 --task 1 --input bl", "opcja --task wymaga opcji --output"},
      {"--frame 1 --task 1 --output -", "opcja --task wymaga opcji --input"},
      {"--frame 1 --task 4 --input - --output -", "błędny numer zadania: 4 (dozwolone 1, 2, 3)"},
      {"--frame 1 --task 1 --tasks 1 --input - --output -", "opcji --task nie łączy się z --tasks"},
      {"--frame 1 --explain", "opcja --explain wymaga opcji --point"},
      {"--frame 1 --task 1 --input - --output - --explain", "opcja --explain wymaga opcji --point"},
      {"--frame 1 --task 1 --point x --input -", "opcji --point nie łączy się z --input ani --output"},
      {"--frame 1 --task 1 --point x --csv c",
       "opcji --point nie łączy się z --report, --csv, --geojson, --sheet, --gis ani --map"},
      {"--frame 1 --report -", "opcja --report wymaga nazwy pliku"},
      {"--frame 1 --geojson ''", "opcja --geojson wymaga nazwy pliku"},
      {"--frame 1 --model", "opcja --model wymaga wartości"},
      {"--frame 1 --csv a --geojson ./a", "opcje --csv i --geojson nazywają ten sam plik"},
      {"--frame 1 --task 1 --task=2 --input - --output -", "sprzeczne wartości opcji --task: 1 i 2"},
      {"--frame 1 --model a --model b", "sprzeczne wartości opcji --model: a i b"},
      {"--frame 1 --task 1 --input - --output r --report r",
       "opcje --output i --report nazywają ten sam plik"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome outcome = Shell("BATCH " + Quoted(folder.path()) + " " + c.arguments);
    EXPECT_EQ(outcome.status, 2);
    // Only the first line of standard error is fixed here, so text that follows it may change
    // freely.
    EXPECT_EQ(Lines(outcome.err)[0], "tellumap_2008Z-batch: " + c.message);
    EXPECT_EQ(outcome.out, "");
  }
  // The one folder was passed to all the runs, so a single look at the end shows whether any of
  // them left a file in it.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(BatchOptionsTest, HelpDescribesEveryOption) {
  Outcome help = Shell("BATCH --help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"-f, --frame 1|2|3",
                             "-t, --tasks LISTA",
                             "--model PLIK",
                             "--task N",
                             "--input PLIK|-",
                             "--output PLIK|-",
                             "--point REKORD",
                             "--explain",
                             "--report PLIK",
                             "--csv PLIK",
                             "--geojson PLIK",
                             "--gis PLIK",
                             "--gis-crs EPSG:N",
                             "--export-model PLIK",
                             "--lf",
                             "--map PLIK",
                             "--coordinates dms|deg|pl2000|pl2000:S|pl1992",
                             "--spreadsheet",
                             "-h, --help",
                             "-V, --version"}) {
    // The newline and two spaces before the option find its own entry in the list; a mention of it
    // within another option's description does not count.
    EXPECT_NE(help.out.find("\n  " + std::string(option)), std::string::npos) << option;
  }
  // The help must list exit status 5 as well, since scripts have to tell it from a failure.
  EXPECT_NE(help.out.find("\n  5   "), std::string::npos);
}

}  // namespace
}  // namespace ortava
