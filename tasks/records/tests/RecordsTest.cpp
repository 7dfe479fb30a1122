/*
 * Checks how ParseCoordinateLine turns one line into a CoordinateRecord or reports it as skipped
 * or faulty. Table tests compare the records, field by field, with variations of one sample point.
 * The last test gives random lines both to the parser and to ReadByTheRules, a second reader built
 * from SplitFields and the number parsers, and requires the same outcome and record from both.
 * Fields 1 to 7 are the name, three parts of B and three of L; field 8 is the height, used only on
 * request.
 */
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"

namespace ortava {
namespace {

using namespace std::string_literals;

const char* const kLine = "A100 51 32 19.85593 19 36  3.24319";

// The height defaults to zero because that is what a fresh record must hold after a line is read
// without its height.
CoordinateRecord A100(long double height = 0.0L) {
  CoordinateRecord record;
  record.Name = "A100";
  record.BDegrees = 51;
  record.BMinutes = 32;
  record.BSeconds = 19.85593L;
  record.LDegrees = 19;
  record.LMinutes = 36;
  record.LSeconds = 3.24319L;
  record.Height = height;
  return record;
}

// The numbers are compared with ==, which takes 0.0 and -0.0 as equal, so a test that cares about
// the sign of a zero has to check std::signbit itself.
void ExpectSameRecord(const CoordinateRecord& actual, const CoordinateRecord& expected,
                      const std::string& line) {
  EXPECT_EQ(actual.Name, expected.Name) << line;
  EXPECT_EQ(actual.BDegrees, expected.BDegrees) << line;
  EXPECT_EQ(actual.BMinutes, expected.BMinutes) << line;
  EXPECT_EQ(actual.BSeconds, expected.BSeconds) << line;
  EXPECT_EQ(actual.LDegrees, expected.LDegrees) << line;
  EXPECT_EQ(actual.LMinutes, expected.LMinutes) << line;
  EXPECT_EQ(actual.LSeconds, expected.LSeconds) << line;
  EXPECT_EQ(actual.Height, expected.Height) << line;
}

TEST(ParseCoordinateLineTest, RecordsWithoutHeight) {
  // The comma in 19,85593 separates, so each later value moves one place on: BSeconds is 19,
  // LDegrees 85593, LMinutes 19 and LSeconds 36, while 3.24319 lands in the unused field 8.
  CoordinateRecord commaSplit = A100();
  commaSplit.BSeconds = 19;
  commaSplit.LDegrees = 85593;
  commaSplit.LMinutes = 19;
  commaSplit.LSeconds = 36;
  // Only a name of exactly 0 skips a line; 00 is a name like any other.
  CoordinateRecord named00 = A100();
  named00.Name = "00";
  // The line gives 20 letters and the record keeps the first 16.
  CoordinateRecord longName = A100();
  longName.Name = "ABCDEFGHIJKLMNOP";
  CoordinateRecord otherNumbers = A100();
  otherNumbers.BSeconds = 0;
  otherNumbers.LSeconds = 10;
  CoordinateRecord signs = A100();
  signs.BDegrees = -51;
  signs.BMinutes = 75;
  signs.BSeconds = -19.85593L;
  signs.Name = "\xB3\xEA";

  const struct {
    // A std::string and not a char pointer, because one case separates fields with NUL, which
    // would end a C string after A100.
    std::string line;
    CoordinateRecord record;
  } cases[] = {
      {kLine, A100()},
      {"A100,51,32,19.85593,19,36,3.24319", A100()},
      {"A100;51;32;19.85593;19;36;3.24319", A100()},
      {"A100\t51\t32\t19.85593\t19\t36\t3.24319", A100()},
      {"   A100 51 32 19.85593 19 36 3.24319", A100()},
      {"A100 51 32 19.85593 19 36 3.24319 boundary stone", A100()},
      {"A100 51 32 19.85593 19 36 3.24319 not-a-height", A100()},  // field 8 unused by task 1
      {"A100 $33 0x20 19.85593 +19 036 3.24319", A100()},
      {"A100\0"
       "51\0"
       "32 19.85593 19 36 3.24319"s,
       A100()},
      {"A100 51 32 19,85593 19 36 3.24319", commaSplit},
      {"00 51 32 19.85593 19 36 3.24319", named00},
      {"ABCDEFGHIJKLMNOPQRST 51 32 19.85593 19 36 3.24319", longName},
      {"A100 51 32 . 19 36 1e1", otherNumbers},
      {"\xB3\xEA -51 75 -19.85593 19 36 3.24319", signs},  // no range checks
  };
  for (const auto& c : cases) {
    CoordinateRecord record;
    ASSERT_EQ(ParseCoordinateLine(c.line, false, record), LineOutcome::Record) << c.line;
    ExpectSameRecord(record, c.record, c.line);
  }
}

TEST(ParseCoordinateLineTest, HeightOnlyWhenTheTaskReadsIt) {
  CoordinateRecord record;
  ASSERT_EQ(ParseCoordinateLine("A100 51 32 19.85593 19 36  3.24319 180.000", true, record),
            LineOutcome::Record);
  ExpectSameRecord(record, A100(180.0L), "with height");
  ASSERT_EQ(ParseCoordinateLine("A100 51 32 19.85593 19 36  3.24319 -0 comment", true, record),
            LineOutcome::Record);
  // ExpectSameRecord could not see this: -0 must keep its sign as a height.
  EXPECT_TRUE(std::signbit(record.Height));
  EXPECT_EQ(ParseCoordinateLine(kLine, true, record), LineOutcome::Faulty);  // field 8 missing
  // The comma splits here too, so field 8 is 1 and the 5 is a ninth field that nobody reads.
  EXPECT_EQ(ParseCoordinateLine("A100 51 32 19.85593 19 36 3.24319 1,5", true, record), LineOutcome::Record);
  EXPECT_EQ(record.Height, 1.0L);
}

// A name of 0 or a line of fewer than two fields is skipped whatever else is wrong with it, so "
// 0,x" is skipped although x is no number. From two fields on, a missing or unreadable field makes
// the line faulty, as with "A100 51".
TEST(ParseCoordinateLineTest, SkippedAndFaulty) {
  const struct {
    std::string line;
    bool withHeight;
    LineOutcome outcome;
  } cases[] = {
      {"", false, LineOutcome::Skipped},
      {"  , ;\t,", false, LineOutcome::Skipped},
      {"A100", false, LineOutcome::Skipped},
      {"A100", true, LineOutcome::Skipped},
      {"0 51 32 19.85593 19 36 3.24319", false, LineOutcome::Skipped},
      {"0 51 32 19.85593 19 36 3.24319 180", true, LineOutcome::Skipped},
      {" 0,x", false, LineOutcome::Skipped},
      {"A100 51", false, LineOutcome::Faulty},
      {"0A 51", false, LineOutcome::Faulty},
      {"A100 51.0 32 19.85593 19 36 3.24319", false, LineOutcome::Faulty},
      {"A100 51 32 19.85593 19 36 abc", false, LineOutcome::Faulty},
      {"A100 51 32 1e5000 19 36 3.24319", false, LineOutcome::Faulty},
      {"A100 2147483648 32 19.85593 19 36 3.24319", false, LineOutcome::Faulty},
      {"A100 -2147483648 32 19.85593 19 36 3.24319", false, LineOutcome::Record},
      {"A100 51 32 19.85593 19 36 3.24319 1e5000", true, LineOutcome::Faulty},
      {"A 51 32 3.24319A101 51 32 19.85593 19 36 3.24320", false, LineOutcome::Faulty},  // CR-only file
  };
  for (const auto& c : cases) {
    CoordinateRecord record;
    EXPECT_EQ(ParseCoordinateLine(c.line, c.withHeight, record), c.outcome) << c.line;
  }
}

// The line is read in one pass; the rules say split first, then read each
// field. Random lines of number-like tokens and separators hold the one pass
// to the rules, field by field.
struct SplitThenRead {
  // Starting as Skipped lets ReadByTheRules return early without setting an outcome.
  LineOutcome outcome = LineOutcome::Skipped;
  CoordinateRecord record;
};

SplitThenRead ReadByTheRules(std::string_view line, bool withHeight) {
  SplitThenRead result;
  LineFields fields;
  SplitFields(line, fields);
  // This has to come before the fault checks: a lone A100 has no numbers and would otherwise count
  // as faulty.
  if (fields.Field(1) == "0" || fields.count() < 2) return result;
  CoordinateRecord& r = result.record;
  // A field past the count comes back empty and both number parsers refuse an empty text, so a
  // line that is too short turns faulty without a check of its count.
  const std::optional<std::int32_t> whole[] = {
      ParseWholeNumber(fields.Field(2)), ParseWholeNumber(fields.Field(3)), ParseWholeNumber(fields.Field(5)),
      ParseWholeNumber(fields.Field(6))};
  // Without height the third entry is a plain 0.0 and so always holds a value; whatever stands in
  // field 8 then cannot make the line faulty, and Height becomes 0.
  const std::optional<long double> real[] = {ParseRealNumber(fields.Field(4)),
                                             ParseRealNumber(fields.Field(7)),
                                             withHeight ? ParseRealNumber(fields.Field(8)) : 0.0L};
  // Set before the loops so that their early returns report it; Record replaces it only when all
  // seven values are there, which also makes the dereferences below valid.
  result.outcome = LineOutcome::Faulty;
  for (const auto& w : whole)
    if (!w) return result;
  for (const auto& x : real)
    if (!x) return result;
  result.outcome = LineOutcome::Record;
  r.Name = std::string(fields.Field(1).substr(0, kMaxNameBytes));
  r.BDegrees = *whole[0];
  r.BMinutes = *whole[1];
  r.LDegrees = *whole[2];
  r.LMinutes = *whole[3];
  r.BSeconds = *real[0];
  r.LSeconds = *real[1];
  r.Height = *real[2];
  return result;
}

TEST(ParseCoordinateLineTest, OnePassReadsAsSplittingThenReadingEachField) {
  const char* const tokens[] = {
      "0",  "00", "51", "-7",         "+3",          "$1F",      "0x1f",
      "X7", "$",  "0x", "2147483648", "-2147483648", "19.85593", ".",
      "5.", ".5", "1e", "1E+",        "1e500",       "1e5000",   "-0.0",
      "e5", "+",  "-",  "1.2.3",      "12a",         "A100",     "ABCDEFGHIJKLMNOPQRST",
      "7",  "5x", "09", "123"};
  const char* const separators[] = {" ", "  ", "\t", ",", ";", std::string_view("\0", 1).data(), " ,; "};
  // The fixed seed makes a failing round come back with the same line on the next run.
  std::mt19937 random(51);
  int outcomes[3] = {};
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    if (random() % 4 == 0) line += separators[random() % std::size(separators)];
    // From 0 to 10 fields, so some lines are too short to be records and others run on past field
    // 8.
    const int fieldCount = int(random() % 11);
    for (int f = 0; f < fieldCount; ++f) {
      if (f > 0) {
        const char* separator = separators[random() % std::size(separators)];
        // The NUL separator has length 0 for std::strlen, so its length is given as 1; otherwise
        // the two fields beside it would run together into one.
        line.append(separator, *separator == '\0' ? 1 : std::strlen(separator));
      }
      // Mostly numbers of the right kind, so that records come out too.
      const bool realField = f == 3 || f == 6 || f == 7;
      // One draw in four takes a token, often an odd or refused one. The others give a number that
      // suits its place: f counts from 0, so 3, 6 and 7 are the real fields 4, 7 and 8, and the
      // rest get whole numbers from -10 to 109.
      switch (random() % 4) {
        case 0:
          line += tokens[random() % std::size(tokens)];
          break;
        default:
          line += realField ? std::to_string(random() % 60) + "." + std::to_string(random() % 100000)
                            : std::to_string(int(random() % 120) - 10);
      }
    }
    if (random() % 4 == 0) line += separators[random() % std::size(separators)];
    // The same line can end differently in the two readings: seven good fields are a record
    // without height but faulty with it.
    for (const bool withHeight : {false, true}) {
      const SplitThenRead expected = ReadByTheRules(line, withHeight);
      CoordinateRecord record;
      // The outcome is used as an index, so the values of LineOutcome must stay within 0 to 2 to
      // fit the array.
      ++outcomes[int(expected.outcome)];
      ASSERT_EQ(ParseCoordinateLine(line, withHeight, record), expected.outcome)
          << "\"" << line << "\", with height " << withHeight;
      // After a skipped or faulty line only the outcome counts; what the record then holds is not
      // compared.
      if (expected.outcome == LineOutcome::Record) ExpectSameRecord(record, expected.record, line);
    }
  }
  // There are 40000 readings in all. Without this check the two readers could agree merely because
  // nearly all lines were refused.
  for (const int count : outcomes) EXPECT_GT(count, 1000);  // records, skipped and faulty lines alike
}

}  // namespace
}  // namespace ortava
