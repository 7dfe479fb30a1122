#include "batch/RunSummary.h"

namespace ortava::batch {
namespace {

// Polish nouns after a number: one, a few (2-4, but not 12-14, in the last
// digits) and many (everything else, 0 included).
struct Noun {
  std::string_view one, few, many;
};

std::string Counted(std::uint64_t n, const Noun& noun) {
  std::uint64_t last = n % 10, lastTwo = n % 100;
  std::string_view form = n == 1                                                        ? noun.one
                          : last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14) ? noun.few
                                                                                        : noun.many;
  return std::to_string(n) + " " + std::string(form);
}

}  // namespace

std::string SummaryLine(int task, std::string_view input, std::string_view result, const RecordCounts& counts,
                        bool cutShort) {
  return "zadanie " + std::to_string(task) + " (" + std::string(input) + " -> " + std::string(result) + ")" +
         (cutShort ? " przerwane" : "") + ": " + Counted(counts.lines(), {"wiersz", "wiersze", "wierszy"}) +
         ": " + Counted(counts.computed, {"obliczony", "obliczone", "obliczonych"}) + ", " +
         Counted(counts.faulty, {"błędny rekord", "błędne rekordy", "błędnych rekordów"}) + ", " +
         std::to_string(counts.outside) + " poza obszarem, " +
         Counted(counts.skipped, {"pusty", "puste", "pustych"});
}

std::string DecimalCommaHint(std::uint64_t lines) {
  return "  uwaga: przecinek między cyframi (np. 19,85593) w wierszach błędnych lub poza obszarem: " +
         std::to_string(lines) +
         ". Przecinek rozdziela pola rekordu, a separatorem dziesiętnym jest kropka (19.85593).";
}

const RecordListener& DecimalCommaCount::ListenerFor(const TaskComputation& computation) {
  task_ = computation.task.number;
  return *this;
}

void DecimalCommaCount::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                                     const CoordinateRecord&) const {
  bool missed = result.status == RecordStatus::Faulty || result.status == RecordStatus::Outside;
  if (missed && HoldsDecimalComma(line)) out += ',';
}

}  // namespace ortava::batch
