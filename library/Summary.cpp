/*
 * Puts a TaskSummary into words, for one task or for a run over many files. Both public functions
 * first turn the summary back into RecordCounts, because the shared SummaryLine and CountsText
 * helpers take that type. TotalLine then adds the number of files, the failures, the time and the
 * rate.
 */
#include "ortava/Summary.h"

#include <array>
#include <charconv>

#include "tasks/run/RecordComputation.h"
#include "tasks/run/SummaryText.h"

namespace ortava {
namespace {

RecordCounts CountsOf(const TaskSummary& summary) {
  RecordCounts counts;
  counts.computed = summary.computed;
  counts.faulty = summary.faulty;
  counts.outside = summary.outside;
  counts.skipped = summary.skipped;
  return counts;
}

// `value` with `decimals` digits after the point, whatever the locale.
std::string Fixed(double value, int decimals) {
  std::array<char, 400> text{};  // the largest double has 309 digits
  const std::to_chars_result written =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating zero, so the string is cut at the returned end pointer.
  return {text.data(), written.ptr};
}

}  // namespace

std::string SummaryLine(int task, std::string_view input, std::string_view result,
                        const TaskSummary& summary) {
  return SummaryLine(task, input, result, CountsOf(summary));
}

std::string TotalLine(std::uint64_t files, std::uint64_t failed, const TaskSummary& total, double seconds) {
  const RecordCounts counts = CountsOf(total);
  // Skipped records stay out of the rate: counts 4, 1, 1 and 2 skipped in 2 s give 6 / 2 = 3.
  const auto records = static_cast<double>(counts.computed + counts.faulty + counts.outside);
  // Zero seconds give rate 0 instead of a division by zero.
  const double rate = seconds > 0 ? records / seconds : 0.0;
  std::string line = "razem " + Counted(files, {"plik", "pliki", "plików"});
  if (failed > 0) line += " (" + Counted(failed, {"nieudany", "nieudane", "nieudanych"}) + ")";
  return line + ": " + CountsText(counts) + ", w " + Fixed(seconds, 2) + " s (" + Fixed(rate, 0) +
         " punktów/s)";
}

}  // namespace ortava
