// The lines that the programs print after their file tasks, in their words
// (UTF-8, Polish): the summary line of one task, and the total that closes a
// run of many files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ortava/Export.h"
#include "ortava/Task.h"

namespace ortava {

// The batch program's summary line of a task that ran from `input` to
// `result` (named as the line is to show them), with the counts of
// `summary` (its `lines` is taken as the sum of the others):
// "zadanie 1 (bl -> bln): 6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 0 pustych"
ORTAVA_API std::string SummaryLine(int task, std::string_view input, std::string_view result,
                                   const TaskSummary& summary);

// The line that closes a run of `files` files, `failed` of them failed, with
// the sums of their counts in `total` and the records (the lines but the
// empty ones) a second over `seconds` (0 for no time):
// "razem 40 plików (1 nieudany): 10000000 wierszy: ..., w 8.12 s (1234567 punktów/s)"
ORTAVA_API std::string TotalLine(std::uint64_t files, std::uint64_t failed, const TaskSummary& total,
                                 double seconds);

}  // namespace ortava
