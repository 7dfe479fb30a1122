// The lines that close a run on the terminal: what became of the lines of each
// task (SummaryLine, shared with the library), and a hint when decimal commas
// split the fields of records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tasks/run/RecordComputation.h"
#include "tasks/run/RecordOutput.h"
#include "tasks/run/SlipWarnings.h"
#include "tasks/run/SummaryText.h"

namespace ortava::batch {

// The hint for `lines` faulty or outside lines that hold such a comma.
std::string DecimalCommaHint(std::uint64_t lines);

// "  arkusz: pola rozdzielone: średnik": the separator a spreadsheet's input was read with.
std::string SeparatorLine(SpreadsheetSeparator separator);

// Counts, for each task, its faulty and outside lines that hold such a comma.
class DecimalCommaCount : public RecordOutput, private RecordListener {
 public:
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override { lines_[std::size_t(task_ - 1)] += rows.size(); }

  std::uint64_t LinesOf(int task) const { return lines_.at(std::size_t(task - 1)); }

 private:
  // One byte for each such line: the rows' length is the count.
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;
  bool NeedsExactValues() const override { return false; }  // the statuses and the lines only

  int task_ = 1;
  bool spreadsheet_ = false;
  std::array<std::uint64_t, 3> lines_{};
};

// Whether a faulty or outside record holds a comma between two digits that
// the reading took for a field separator.
bool MissedByDecimalComma(std::string_view line, const LineResult& result, bool spreadsheet);

}  // namespace ortava::batch
