/*
 * Builds closing messages for a run and counts, per task, the faulty or outside lines that a
 * decimal comma split. AppendRecord adds one byte to the rows for each such line, and Write adds
 * the rows' length to the counter of the task that ListenerFor set last, so ListenerFor must come
 * before that task's rows.
 */
#include "batch/RunSummary.h"

namespace ortava::batch {
std::string DecimalCommaHint(std::uint64_t lines) {
  return "  uwaga: przecinek między cyframi (np. 19,85593) w wierszach błędnych lub poza obszarem: " +
         std::to_string(lines) +
         ". Przecinek rozdziela pola rekordu, a separatorem dziesiętnym jest kropka (19.85593); "
         "dane z arkusza z przecinkiem dziesiętnym czyta opcja --spreadsheet.";
}

std::string SeparatorLine(SpreadsheetSeparator separator) {
  return "  arkusz: pola rozdzielone: " + std::string(SeparatorName(separator));
}

const RecordListener& DecimalCommaCount::ListenerFor(const TaskComputation& computation) {
  // Write indexes the three counters with this number less one, so it must be 1, 2 or 3.
  task_ = computation.task.number;
  spreadsheet_ = computation.form.spreadsheet;
  return *this;
}

void DecimalCommaCount::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                                     const CoordinateRecord&) const {
  if (MissedByDecimalComma(line, result, spreadsheet_)) out += ',';
}

bool MissedByDecimalComma(std::string_view line, const LineResult& result, bool spreadsheet) {
  // In a spreadsheet's export the comma is the decimal point and splits nothing.
  if (spreadsheet) return false;
  bool missed = result.status == RecordStatus::Faulty || result.status == RecordStatus::Outside;
  return missed && HoldsDecimalComma(line);
}

}  // namespace ortava::batch
