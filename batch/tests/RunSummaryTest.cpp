/*
 * Pins the wording of the one-line task summary built from record counts, and which input lines
 * are held to contain a decimal comma.
 */
#include "batch/RunSummary.h"

#include <gtest/gtest.h>

namespace ortava::batch {
namespace {

TEST(RunSummaryTest, CountsTakeThePolishFormOfTheirNumber) {
  struct Case {
    RecordCounts counts;  // computed, outside, faulty, skipped
    std::string text;     // after "zadanie 2 (blh_e -> blh_n.1): "
  };
  // The total is the sum of the four counts, and faulty records are told before those outside.
  // Exactly 1 takes the singular; endings 2 to 4 take forms such as "puste", except 12 to 14. So
  // 22 and 104 differ from 12, 14 and 113, and 231 is "wierszy", not "wiersz".
  const Case cases[] = {
      {{994, 2, 3, 1}, "1000 wierszy: 994 obliczone, 3 błędne rekordy, 2 poza obszarem, 1 pusty"},
      {{1, 0, 1, 0}, "2 wiersze: 1 obliczony, 1 błędny rekord, 0 poza obszarem, 0 pustych"},
      {{0, 1, 0, 0}, "1 wiersz: 0 obliczonych, 0 błędnych rekordów, 1 poza obszarem, 0 pustych"},
      {{12, 0, 22, 5}, "39 wierszy: 12 obliczonych, 22 błędne rekordy, 0 poza obszarem, 5 pustych"},
      {{113, 0, 14, 104}, "231 wierszy: 113 obliczonych, 14 błędnych rekordów, 0 poza obszarem, 104 puste"},
      {{0, 0, 0, 0}, "0 wierszy: 0 obliczonych, 0 błędnych rekordów, 0 poza obszarem, 0 pustych"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SummaryLine(2, "blh_e", "blh_n.1", c.counts), "zadanie 2 (blh_e -> blh_n.1): " + c.text);
  }
}

TEST(RunSummaryTest, DecimalCommaIsACommaBetweenTwoDigits) {
  const struct {
    const char* line;
    bool holds;
  } cases[] = {
      {"A100;51;32;19,85593;19;36;3,24319", true},
      {"A100 51 32 19,8 19 36 3.2", true},
      {"A100,51,32,19.85593,19,36,3.24319", true},  // commas as separators between digits look the same
      {"A100, 51, 32, 19.85593", false},
      {"A100 ,5", false},
      {"7,", false},
      {",7", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsDecimalComma(c.line), c.holds) << c.line;
}

}  // namespace
}  // namespace ortava::batch
