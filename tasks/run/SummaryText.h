// The words of the summaries that every front end prints after a run: a
// count with its Polish noun, what became of a task's lines, and the task's
// summary line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tasks/run/RecordComputation.h"

namespace ortava {

// A Polish noun's forms after a number: one, a few (2-4, but not 12-14, in
// the last digits) and many (everything else, 0 included).
struct PolishNoun {
  std::string_view one, few, many;
};

// "5 plików": the number and its noun's form.
std::string Counted(std::uint64_t n, const PolishNoun& noun);

// "6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 0 pustych", and
// ", 1 nagłówek" after it for a spreadsheet's header.
std::string CountsText(const RecordCounts& counts);

// "zadanie 1 (bl -> bln): " and CountsText(counts), with the files named as
// given; a task cut short by a fault says so: "zadanie 1 (bl -> bln) przerwane: 3 wiersze: ...".
std::string SummaryLine(int task, std::string_view input, std::string_view result, const RecordCounts& counts,
                        bool cutShort = false);

}  // namespace ortava
