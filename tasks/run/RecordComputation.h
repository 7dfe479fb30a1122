// What one input line of a task becomes: the record loop's body, shared by
// every way of running a task, so that a line is computed in one place only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "core/double/DecidedDigits.h"
#include "core/double/DoubleKernel.h"
#include "core/double/ErrorWindow.h"
#include "tasks/fields/ResultLines.h"
#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/InputForm.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/PlaneProjection.h"
#include "tasks/run/TaskDefinitions.h"

namespace ortava {

enum class RecordStatus {
  Computed,  // a result line with the value
  Outside,   // the point lies outside the model's allowed area
  Faulty,    // the line is repeated after the task's faulty-record prefix
  Skipped,   // fewer than two fields, the name "0" or a spreadsheet's header: no result line
};

// How many lines of a task met each fate.
// A spreadsheet's header is a skipped line of its own count, not an empty one.
struct RecordCounts {
  std::uint64_t computed = 0, outside = 0, faulty = 0, skipped = 0, headers = 0;

  void Count(RecordStatus status, bool header = false);
  RecordCounts& operator+=(const RecordCounts& other);
  std::uint64_t lines() const { return computed + outside + faulty + skipped + headers; }
  bool operator==(const RecordCounts&) const = default;
};

// What stays fixed over all the lines of a task.
struct TaskComputation {
  const TaskDefinition& task;
  const GeoidGrid& grid;
  FrameOption frame;
  std::string_view frameLabel;  // FrameLabel(frame), looked up once
  // The form of the input's records (the batch program's options), with a
  // spreadsheet's separator as found in the input. The texts made from a
  // line are in its own encoding (LineEncoding).
  InputForm form = {};
  // The double kernel of the filtered computation, or nothing for the exact
  // computation alone. Either way every byte written is the exact one's.
  std::optional<DoubleKernel> kernel = ChosenDoubleKernel();
};

// What the reading of a line in another form than the standard one needs,
// reused from line to line on one thread: its fields, and PROJ's objects for
// plane coordinates, made at the first such line.
struct FormScratch {
  FormFields fields;
  std::unique_ptr<PlaneProjection> projection;
  std::array<std::string_view, 7> written;  // see WrittenFields
};

// The coordinate fields of a record of `line` as the input wrote them, and
// its height when the task reads one; views valid until `scratch` is used again.
std::span<const std::string_view> WrittenFields(const TaskComputation& computation, std::string_view line,
                                                FormScratch& scratch);

// The value of the kind `value` for a point of height `height` (ignored for
// HeightAnomaly) whose height anomaly in the chosen frame is `heightAnomaly`
// (metres): the exact computation's in long double, the filter's in double.
template <typename Real>
Real ResultValue(TaskValue value, Real height, Real heightAnomaly) {
  switch (value) {
    case TaskValue::HeightAnomaly:
      return heightAnomaly;
    case TaskValue::NormalHeight:
      return height - heightAnomaly;
    case TaskValue::EllipsoidalHeight:
      return height + heightAnomaly;
  }
  return heightAnomaly;
}
// The value that `task` writes for a record whose height anomaly in the chosen
// frame is `heightAnomaly` (metres).
inline long double ResultValue(const TaskDefinition& task, const CoordinateRecord& record,
                               long double heightAnomaly) {
  return ResultValue(task.value, record.Height, heightAnomaly);
}

// The digits of a computed record's value and of its N′ as a result line
// prints them (kValueDecimals), decided by the double computation.
struct PrintedValues {
  DecidedDigits value, heightAnomaly;
};

// What became of a line, the value its result line prints and the height
// anomaly N' in the frame that the value came from (Computed only). Where the
// double computation decided the line (a listener that asks for no exact
// values), value and N' are its double results, whose printed decimals in
// the result line are the exact ones': a listener that shows them otherwise
// must ask for the exact values, or for the printed digits of both, which
// `printed` then holds (nothing where the exact computation decided the line).
struct LineResult {
  RecordStatus status = RecordStatus::Skipped;
  long double value = 0;
  long double heightAnomaly = 0;
  bool header = false;  // a Skipped line that is the spreadsheet's header
  std::optional<PrintedValues> printed = std::nullopt;
};

// Who writes the copy of a faulty line after its prefix.
enum class FaultyLineEcho {
  Appended,      // into `out`, with the line end
  LeftToCaller,  // only the prefix goes into `out`: the caller writes the line
                 // from where it lies and then the line end, so that a huge
                 // faulty line is never held twice
};

// Appends the result line of `line` (none when it is skipped) to `out`.
// `record` is scratch space, reused from line to line; after Computed and
// Outside it holds the line's record.
LineResult ComputeRecordLine(const TaskComputation& computation, std::string_view line,
                             CoordinateRecord& record, std::string& out);

// ComputeRecordLine in its steps, for a caller that works between them (the
// chunk computation fetches the grid cells of several records there).
// `scratch` serves a form other than the standard one; `first` tells the
// input's first line, which is a spreadsheet's header when it holds no digit.
// A record of another form than degrees, minutes and seconds holds its B and
// L as seconds alone (degrees and minutes 0).
struct ParsedLine {
  LineOutcome outcome = LineOutcome::Skipped;
  bool header = false;       // Skipped as the spreadsheet's header
  long double B = 0, L = 0;  // the record's angles in arc-seconds (Record only)
};
// `parsed` is written in place: its long doubles are not copied once more.
void ParseRecordLine(const TaskComputation& computation, std::string_view line, CoordinateRecord& record,
                     FormScratch& scratch, ParsedLine& parsed, bool first = false);
// The record's N in the chosen frame, nothing for a point outside the area
// (Record only).
std::optional<long double> HeightAnomalyOf(const TaskComputation& computation, const ParsedLine& parsed);
// `record` is the one that ParseRecordLine filled from `line`, `heightAnomaly`
// its N in the chosen frame, nothing for a point outside the area (Record only).
LineResult WriteRecordLine(const TaskComputation& computation, std::string_view line,
                           const ParsedLine& parsed, const CoordinateRecord& record,
                           const std::optional<long double>& heightAnomaly, std::string& out,
                           FormScratch& scratch, FaultyLineEcho echo = FaultyLineEcho::Appended);

// The double computation's side of a record (Record only): its value in
// double and the digits it decides, nothing where the exact computation
// must decide; the same of N′ when asked for.
struct FilteredValue {
  std::optional<DecidedDigits> digits, heightAnomalyDigits;
  double value = 0, heightAnomaly = 0;
};
// How a task's value is formed, for the double kernel.
constexpr LaneValue LaneValueOf(TaskValue value) {
  switch (value) {
    case TaskValue::HeightAnomaly:
      return LaneValue::HeightAnomaly;
    case TaskValue::NormalHeight:
      return LaneValue::HeightLessN;
    case TaskValue::EllipsoidalHeight:
      return LaneValue::HeightPlusN;
  }
  return LaneValue::HeightAnomaly;
}

// Lane `lane` of `lanes`, as ComputeInDouble left it for `frame` with the
// task's LaneValueOf(value) and kValueDecimals: the value and its printed
// digits where the window decided them; N′'s too when asked.
inline FilteredValue FilteredLane(const FrameLanes& lanes, std::size_t lane, FrameOption frame,
                                  TaskValue value, bool decideHeightAnomaly = false) {
  // One object returned on every way, built in place: copies of the optional
  // digits, written a field at a time and read whole, stalled the loads.
  FilteredValue filtered;
  if (lanes.usable[lane] == 0) return filtered;
  double adjusted = lanes.N[lane], bound = InterpolationBound(lanes.largestNode[lane]);
  if (frame != FrameOption::Etrf2000) {
    adjusted = lanes.adjusted[lane];
    if (!AdjustmentSettled(adjusted, lanes.lastCorrection[lane])) return filtered;
    bound = AdjustedBound(bound, lanes.N[lane], adjusted);
  }
  filtered.value = lanes.result[lane];
  filtered.heightAnomaly = adjusted;
  if (lanes.digits[lane] >= 0) {
    // A signed conversion: one instruction, where an unsigned one takes a
    // dozen on x86-64 without AVX-512; the digits are far below 2^53.
    filtered.digits = DecidedDigits{static_cast<std::uint64_t>(static_cast<std::int64_t>(lanes.digits[lane])),
                                    filtered.value < 0};
  }
  if (decideHeightAnomaly) {
    filtered.heightAnomalyDigits =
        value == TaskValue::HeightAnomaly
            ? filtered.digits
            : DecideDigits(adjusted, ValueBound(bound, 0.0, adjusted), kValueDecimals);
  }
  return filtered;
}

// Up to FrameLanes::kCount records at once with `kernel`; filtered[i] for
// every i with parsed[i] a Record. N′ is decided as task 1 decides its value.
void FilterRecords(const TaskComputation& computation, DoubleKernel kernel,
                   std::span<const ParsedLine> parsed, std::span<const CoordinateRecord> records,
                   std::span<FilteredValue> filtered, bool decideHeightAnomaly = false);
// The result line of a record whose digits the double computation decided;
// with the printed digits of its value and N′ where it decided N′ too.
LineResult WriteDecidedLine(const TaskComputation& computation, std::string_view line,
                            const CoordinateRecord& record, const FilteredValue& filtered, std::string& out,
                            FormScratch& scratch);

// A further output of a task beside its result file, told of every line in
// input order after its result line was computed. It may be called from
// several threads at once, each with its own `out`, so it keeps no state.
class RecordListener {
 public:
  virtual ~RecordListener() = default;
  virtual void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                            const CoordinateRecord& record) const = 0;
  // Whether it reads the value and N′ of a result: while any listener of a
  // task does, every record of the task takes the exact computation.
  virtual bool NeedsExactValues() const { return true; }
  // Whether it reads them only as a result line prints them, through
  // LineResult::printed where that is set (such a listener needs no exact
  // values): while any listener of a task does, a record is decided by the
  // double computation only where it decides the digits of both.
  virtual bool ReadsPrintedValues() const { return false; }
};

}  // namespace ortava
