/*
 * Checks how ParseCoordinateLine turns one line of text into a CoordinateRecord and a LineOutcome,
 * mostly through tables of lines with their expected results. Lines that hold a record are
 * compared field by field with the one A100 builds, altered where a case differs; skipped and
 * faulty lines are checked by outcome alone. The second argument says whether field 8, the height,
 * is read, so the same line can be a record without it and faulty with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CoordinateRecord.h"

namespace ortava {
namespace {

using namespace std::string_literals;

// Seven fields and no height. The two spaces before the last field count as one separator.
const char* const kLine = "A100 51 32 19.85593 19 36  3.24319";

// The literals are long double because the fields are compared exactly: a double 19.85593 would
// differ in its last bits.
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

// EXPECT rather than ASSERT, so that one failure shows all the fields that differ.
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
  // A comma separates fields, so "19,85593" gives 19 seconds and 85593 degrees; 19 and 36 move on
  // one field, and 3.24319 lands in the unread field 8.
  CoordinateRecord commaSplit = A100();
  commaSplit.BSeconds = 19;
  commaSplit.LDegrees = 85593;
  commaSplit.LMinutes = 19;
  commaSplit.LSeconds = 36;
  // The name "0" makes a line skipped, but "00" is an ordinary name.
  CoordinateRecord named00 = A100();
  named00.Name = "00";
  // Of the 20 letters the first 16 are kept.
  CoordinateRecord longName = A100();
  longName.Name = "ABCDEFGHIJKLMNOP";
  // A lone point reads as 0, and 1e1 as 10.
  CoordinateRecord otherNumbers = A100();
  otherNumbers.BSeconds = 0;
  otherNumbers.LSeconds = 10;
  // Signs and the 75 minutes stay as written, and the name keeps its two bytes above ASCII.
  CoordinateRecord signs = A100();
  signs.BDegrees = -51;
  signs.BMinutes = 75;
  signs.BSeconds = -19.85593L;
  signs.Name = "\xB3\xEA";

  // $33 and 0x20 are hexadecimal 51 and 32, while 036 is decimal 36, not octal. The line with NUL
  // separators needs the s suffix to keep its full length, and is split after each \0 so that the
  // digits do not join the escape.
  const struct {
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
    // ASSERT, since the fields of a line that gave no record mean nothing.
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
  // -0 equals 0, so only the sign bit shows that the sign was kept.
  EXPECT_TRUE(std::signbit(record.Height));
  EXPECT_EQ(ParseCoordinateLine(kLine, true, record), LineOutcome::Faulty);  // field 8 missing
  // The comma ends field 8 at 1, and the 5 is ignored like a comment.
  EXPECT_EQ(ParseCoordinateLine("A100 51 32 19.85593 19 36 3.24319 1,5", true, record), LineOutcome::Record);
  EXPECT_EQ(record.Height, 1.0L);
}

// A line without fields, with a name alone or with the name 0 is skipped, whatever follows the 0.
// Otherwise a missing or unreadable field makes it faulty: 2147483648 is one too many for 32
// signed bits, where -2147483648 still fits, and 1e5000 is beyond long double.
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

}  // namespace
}  // namespace ortava
