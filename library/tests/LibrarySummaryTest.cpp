// The summary lines of the API: the task's line in the batch program's words
// (its plurals are tested with the batch program), and the total of a run of
// many files.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ortava/Ortava.h"

namespace ortava {
namespace {

TaskSummary Counts(std::uint64_t computed, std::uint64_t faulty, std::uint64_t outside,
                   std::uint64_t skipped) {
  TaskSummary summary;
  summary.computed = computed;
  summary.faulty = faulty;
  summary.outside = outside;
  summary.skipped = skipped;
  return summary;
}

TEST(LibrarySummaryTest, TaskLineNamesTheFilesAsGiven) {
  EXPECT_EQ(SummaryLine(1, "dane/bl", "/tmp/bln", Counts(4, 1, 1, 0)),
            "zadanie 1 (dane/bl -> /tmp/bln): 6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, "
            "0 pustych");
}

TEST(LibrarySummaryTest, TotalLineCountsFilesFailuresAndRate) {
  const struct {
    std::uint64_t files, failed;
    TaskSummary total;
    double seconds;
    const char* line;
  } cases[] = {
      {1, 0, Counts(0, 0, 0, 0), 0.0,
       "razem 1 plik: 0 wierszy: 0 obliczonych, 0 błędnych rekordów, 0 poza obszarem, 0 pustych, "
       "w 0.00 s (0 punktów/s)"},
      {3, 1, Counts(4, 1, 1, 2), 2.0,
       "razem 3 pliki (1 nieudany): 8 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 2 puste, "
       "w 2.00 s (3 punktów/s)"},
      // 5 / 2 and 7 / 2 lie halfway: to the even neighbour; 2.675 is a little below its decimal.
      {12, 22, Counts(5, 0, 0, 0), 2.0,
       "razem 12 plików (22 nieudane): 5 wierszy: 5 obliczonych, 0 błędnych rekordów, 0 poza obszarem, "
       "0 pustych, w 2.00 s (2 punktów/s)"},
      {22, 15, Counts(7, 0, 0, 1), 2.0,
       "razem 22 pliki (15 nieudanych): 8 wierszy: 7 obliczonych, 0 błędnych rekordów, 0 poza obszarem, "
       "1 pusty, w 2.00 s (4 punktów/s)"},
      {40, 0, Counts(10000000, 0, 0, 0), 2.675,
       "razem 40 plików: 10000000 wierszy: 10000000 obliczonych, 0 błędnych rekordów, 0 poza obszarem, "
       "0 pustych, w 2.67 s (3738318 punktów/s)"},
  };
  for (const auto& c : cases) EXPECT_EQ(TotalLine(c.files, c.failed, c.total, c.seconds), c.line);
}

}  // namespace
}  // namespace ortava
