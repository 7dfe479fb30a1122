/*
 * Builds the Polish summary text in layers: a number gets its noun's form, a task's counts are
 * joined into one list, and the task's number and file names go in front.
 */
#include "tasks/run/SummaryText.h"

namespace ortava {

std::string Counted(std::uint64_t n, const PolishNoun& noun) {
  const std::uint64_t last = n % 10, lastTwo = n % 100;
  // Only 1 itself takes the singular: 21 ends in 1 but gives many. 22 gives few, while 112 gives
  // many, as its lastTwo is 12.
  const std::string_view form = n == 1                                                        ? noun.one
                                : last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14) ? noun.few
                                                                                              : noun.many;
  return std::to_string(n) + " " + std::string(form);
}

std::string CountsText(const RecordCounts& counts) {
  // "poza obszarem" reads the same after any number, so that count needs no noun forms; headers
  // appear only when there are some.
  return Counted(counts.lines(), {"wiersz", "wiersze", "wierszy"}) + ": " +
         Counted(counts.computed, {"obliczony", "obliczone", "obliczonych"}) + ", " +
         Counted(counts.faulty, {"błędny rekord", "błędne rekordy", "błędnych rekordów"}) + ", " +
         std::to_string(counts.outside) + " poza obszarem, " +
         Counted(counts.skipped, {"pusty", "puste", "pustych"}) +
         (counts.headers > 0 ? ", " + Counted(counts.headers, {"nagłówek", "nagłówki", "nagłówków"}) : "");
}

std::string SummaryLine(int task, std::string_view input, std::string_view result, const RecordCounts& counts,
                        bool cutShort) {
  return "zadanie " + std::to_string(task) + " (" + std::string(input) + " -> " + std::string(result) + ")" +
         (cutShort ? " przerwane" : "") + ": " + CountsText(counts);
}

}  // namespace ortava
