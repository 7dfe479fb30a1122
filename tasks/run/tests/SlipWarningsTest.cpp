// The warnings of a run: which records count as likely slips, how often and
// from which line, whatever the number of threads, and the notice after the
// final one.
#include "tasks/run/SlipWarnings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/run/TaskRunner.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

using test_support::TemporaryFolder;

// Keeps the FinishedTask handed over at the end of each task, in the order of the calls, since the
// recorder it extends notes nothing of it. The tests read the slip counts from here and the
// notices from the inherited `calls`.
class FinishedServices : public test_support::RecordingServices {
 public:
  std::vector<FinishedTask> finished;
  void TaskFinished(const FinishedTask& task) override { finished.push_back(task); }
};

struct SlipCase {
  const char* what;
  const char* input;  // "bl" or "blh_e"
  std::string lines;
  // The one kind that `lines` may set off: the test wants a count of 0 for every other kind, so a
  // new case must not slip in a second way.
  Slip slip;
  SlipTally tally;
};

// A record with its height, for blh_e. In bl the 180 is a number too many, which counts as a slip
// of its own, so cases for bl start from kGoodBl unless they mean exactly that.
const std::string kGood = "A100 51 32 19.85593 19 36 3.24319 180\n";
const std::string kGoodBl = "A100 51 32 19.85593 19 36 3.24319\n";

const SlipCase kSlipCases[] = {
    {"a decimal comma splits the height",
     "blh_e",
     kGood + "A101 51 32 13.75670 19 36 4.91254 181,25\n",
     Slip::DecimalComma,
     {1, 2}},
    {"a decimal comma in the seconds shifts the height",
     "blh_e",
     kGood + kGood + "A101 51 32 13.75670 19 36 3,24319 180,5\nA102 51 32 1 19 36 3,2 180,5\n",
     Slip::DecimalComma,
     {2, 3}},
    {"a decimal comma splits the last number of a line without its height",
     "blh_e",
     kGood + "A101 51 32 13.75670 19 36 4,5\n",
     Slip::DecimalComma,
     {1, 2}},
    {"commas that separate every field are meant",
     "blh_e",
     "A101,51,32,13.75670,19,36,4.91254,181\nA102,51,32,13.75670,19,36,4.91254,181 kamień 1,5\n",
     Slip::DecimalComma,
     {0, 0}},
    {"a decimal comma in a comment is no slip",
     "bl",
     "A101 51 32 13.75670 19 36 4.91254 kamień 1,5\n",
     Slip::DecimalComma,
     {0, 0}},
    {"a decimal comma of an outside record is no warning (it is missed)",
     "bl",
     "A 51 32 19,85593 19 36 3.24319\n",
     Slip::DecimalComma,
     {0, 0}},
    {"minutes of 75", "bl", kGoodBl + "A 51 75 19.85593 19 36 3.24319\n", Slip::SixtyOrMore, {1, 2}},
    {"seconds of 60 and minutes of 60",
     "bl",
     "A 51 32 60 19 36 3\nB 51 32 1 19 60 3\nC 51 32 59.99999 19 36 3\n",
     Slip::SixtyOrMore,
     {2, 1}},
    {"minutes and seconds of exactly 60 in either coordinate",
     "bl",
     "A 51 32 59 19 36 59.99999\nB 51 60 1 19 36 3\nC 51 32 1 19 36 60\nD 51 59 1 19 59 3\n",
     Slip::SixtyOrMore,
     {2, 2}},
    {"two names alike in their first 16 bytes",
     "bl",
     kGoodBl + "Kopiec_Kosciuszki_1 51 32 1 19 36 3\nKopiec_Kosciuszki_2 51 32 1 19 36 3\n",
     Slip::CutNamesCoincide,
     {1, 3}},
    {"a name of 16 bytes and a longer one that begins with it",
     "bl",
     "Kopiec_Kosciuszk 51 32 1 19 36 3\nKopiec_Kosciuszki_1 51 32 1 19 36 3\n",
     Slip::CutNamesCoincide,
     {1, 2}},
    {"one long name twice is the same point again",
     "bl",
     "Kopiec_Kosciuszki_1 51 32 1 19 36 3\nKopiec_Kosciuszki_1 51 32 1 19 36 3\n",
     Slip::CutNamesCoincide,
     {0, 0}},
    {"a byte that Windows-1250 leaves undefined",
     "bl",
     "\xA3\xF3"
     "d\x9F 51 32 1 19 36 3\nA\x81 51 32 1 19 36 3\nB\x98 54 41 13 25 16 47\n",
     Slip::NameNotInEncoding,
     {2, 2}},
    {"UTF-8 names are valid",
     "bl",
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA_1 51 32 1 19 36 3\n",
     Slip::NameNotInEncoding,
     {0, 0}},
    {"one Windows-1250 line among UTF-8 ones, even with a byte-order mark",
     "bl",
     "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
     "d\xC5\xBA_1 51 32 1 19 36 3\nA 51 32 1 19 36 3\n\xC5\x81\xC3\xB3"
     "d\xC5\xBA_2 51 32 1 19 36 3\n\xA3\xF3"
     "d\x9F_3 51 32 1 19 36 3\n",
     Slip::OtherEncoding,
     {1, 4}},
    {"the fewer lines are the other ones",
     "bl",
     "\xA3\xF3 51 32 1 19 36 3\n\xC5\x81 51 32 1 19 36 3\n\xA3\xF3 51 32 1 19 36 3\n",
     Slip::OtherEncoding,
     {1, 2}},
    {"a UTF-8 name cut inside a letter by its 16 bytes",
     "bl",
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA_Kopiec_Kosciuszki 51 32 1 19 36 3\nABCDEFGHIJKLMNOPQRST 51 32 1 19 36 3\n"
     "A\xC5\xB9r\xC3\xB3"
     "d\xC5\x82o_W\xC4\x85w\xC3\xB3z_12 51 32 1 19 36 3\n",
     Slip::Utf8NameCut,
     {1, 3}},
    {"a record of blh_e with nothing after its height",
     "blh_e",
     "A 51 32 19.85593 19 36 3.24319 180\n",
     Slip::ExtraNumbers,
     {0, 0}},
    {"a height in a file that reads none", "bl", kGood + kGood, Slip::ExtraNumbers, {2, 1}},
    {"a comment after the record is no number",
     "bl",
     kGoodBl + "A 51 32 1 19 36 3 kamień\n",
     Slip::ExtraNumbers,
     {0, 0}},
    {"heights in millimetres and below the sea",
     "blh_e",
     kGood + "A 51 32 1 19 36 3 181250\nB 51 32 1 19 36 3 -50\nC 51 32 1 19 36 3 -50.001\nD 51 32 1 19 36 3 "
             "3000\n",
     Slip::ImplausibleHeight,
     {2, 2}},
    {"a point named 0", "bl", kGoodBl + "0 51 32 1 19 36 3\n0\n", Slip::NamedZero, {1, 2}},
    {"a line with a digit but one field", "bl", kGoodBl + "ONLYNAME\n\nA100\n", Slip::NotARecord, {1, 4}},
    {"no record in lines of text", "bl", "\n \t\nPunkty\nkoniec\n", Slip::NoRecord, {1, 3}},
    {"an empty input has no record to miss", "bl", "\n\n", Slip::NoRecord, {0, 0}},
    // Such a line's rows are set apart from those of the lines around it.
    {"a faulty line of 64 KiB among slips",
     "bl",
     "A 51 75 1 19 36 3\nX " + std::string(70000, 'x') + "\n" + kGoodBl + "A 51 75 1 19 36 3\nX " +
         std::string(70000, 'x') + "\nB 51 75 1 19 36 3\n",
     Slip::SixtyOrMore,
     {3, 1}},
    {"a faulty line of 64 KiB before the first slip",
     "bl",
     kGoodBl + "X " + std::string(70000, 'x') + "\n" + kGoodBl + "A 51 75 1 19 36 3\n",
     Slip::SixtyOrMore,
     {1, 4}},
};

// Runs each case whole, on one thread and on four, and expects the same tally both times. The end
// is Completed even where slips are counted: they are told to the user but are no fault of the
// run.
TEST(SlipWarningsTest, EachSlipIsCountedFromItsFirstLine) {
  for (const SlipCase& c : kSlipCases) {
    for (std::size_t threads : {std::size_t(1), std::size_t(4)}) {
      // A new folder for each run: an input left from another case, say blh_e beside bl, would
      // start a second task and break the check for exactly one finished task.
      TemporaryFolder folder;
      test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
      test_support::WriteFile(folder / c.input, c.lines);
      FinishedServices services;
      ComputationSettings settings{folder.path(), FrameOption::Etrf89PL};
      settings.threads = threads;
      EXPECT_EQ(TaskRunner(settings, services), RunEnd::Completed) << c.what;
      // Stops the test here when no task has finished, as the next line takes the first element.
      ASSERT_EQ(services.finished.size(), 1u) << c.what;
      const SlipCounts& slips = services.finished[0].slips;
      EXPECT_EQ(slips[c.slip], c.tally) << c.what;
      // Goes through every kind by its number, so that a record counted under a second kind fails
      // the case as well.
      for (std::size_t k = 0; k < kSlipKinds; ++k) {
        if (Slip(k) != c.slip) {
          EXPECT_EQ(slips.tallies[k].count, 0u) << c.what << ", " << SlipKey(Slip(k));
        }
      }
      // The windows' notice follows the final one, and only when there is something to tell.
      const std::vector<std::string>& calls = services.calls;
      // The final notice closes the run when nothing was counted; otherwise it moves to the last
      // place but one and the notice about records comes after it.
      if (c.tally.count == 0) {
        EXPECT_EQ(calls.back(), "notice:  koniec obliczeń ") << c.what;
      } else {
        // Without two calls the index `size() - 2` below would wrap around to a huge number.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "notice:  koniec obliczeń ") << c.what;
        // The whole text is compared, with no line end after the last line. For the case with
        // minutes of 75, tally {1, 2}, it ends in ": 1, pierwszy w wierszu 2".
        EXPECT_EQ(calls.back(), "notice: *** Rekordy do sprawdzenia\n" + (folder / c.input).string() + ": " +
                                    std::string(SlipDescription(c.slip)) + ": " +
                                    std::to_string(c.tally.count) + ", pierwszy w wierszu " +
                                    std::to_string(c.tally.firstLine))
            << c.what;
      }
    }
  }
}

// Lines far apart land in different chunks and on different threads: the
// counts and first lines are those of the input's order.
TEST(SlipWarningsTest, CountsOfAManyChunkInputDoNotDependOnTheThreads) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  std::string bl;
  // Line i holds point i, so the expected line numbers follow from the loop. Multiples of 7001 get
  // long names that share their first 16 bytes, "Kopiec_Kosciuszk", and multiples of 9973 get 75
  // minutes. The two have no common multiple up to 60000, so no line carries both slips.
  for (int i = 1; i <= 60000; ++i) {
    std::string name = i % 7001 == 0 ? "Kopiec_Kosciuszki_" + std::to_string(i) : "P" + std::to_string(i);
    bl += name + (i % 9973 == 0 ? " 51 75 1 19 36 3\n" : " 51 32 1 19 36 3\n");
  }
  test_support::WriteFile(folder / "bl", bl);
  SlipCounts expected;
  for (int i = 9973; i <= 60000; i += 9973) expected.Note(Slip::SixtyOrMore, std::uint64_t(i));
  for (int i = 2 * 7001; i <= 60000; i += 7001) expected.Note(Slip::CutNamesCoincide, std::uint64_t(i));
  // The input stays as it is for all three runs, so the number of threads is all that changes
  // between them.
  for (std::size_t threads : {std::size_t(1), std::size_t(3), std::size_t(8)}) {
    FinishedServices services;
    ComputationSettings settings{folder.path(), FrameOption::Etrf89PL};
    settings.threads = threads;
    TaskRunner(settings, services);
    ASSERT_EQ(services.finished.size(), 1u);
    // Compares the counts of all kinds at once, so a slip of a kind not expected fails here too.
    EXPECT_EQ(services.finished[0].slips, expected) << threads << " threads";
  }
}

TEST(SlipWarningsTest, SummaryLinesNameEachSlipMet) {
  SlipCounts counts;
  counts.Note(Slip::SixtyOrMore, 4);
  counts.Note(Slip::SixtyOrMore, 9);
  counts.Note(Slip::DecimalComma, 7);
  EXPECT_EQ(
      SlipLines(counts),
      "  uwaga: przecinek między cyframi w obliczonym rekordzie (przecinek rozdziela pola): 1, pierwszy w "
      "wierszu 7\n"
      "  uwaga: minuty lub sekundy równe 60 lub większe: 2, pierwszy w wierszu 4\n");
  // Without slips the text is empty, with no heading or blank line, so a caller can print it as it
  // is.
  EXPECT_EQ(SlipLines({}), "");
}

}  // namespace
}  // namespace ortava
