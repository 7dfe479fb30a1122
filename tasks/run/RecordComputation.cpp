/*
 * Takes a line of a task's input to a line of its result. On the exact path a line is parsed into
 * a record and arc seconds, given a height anomaly and written; ComputeRecordLine runs these steps
 * for a single line. On the batch path FilterRecords computes a group of parsed lines in double,
 * and WriteDecidedLine writes a line whose digits that settled. Both paths share the FormScratch,
 * which keeps the split fields and the PROJ object from line to line.
 */
#include "tasks/run/RecordComputation.h"

#include <optional>

#include "core/double/ErrorWindow.h"
#include "tasks/fields/ResultLines.h"

namespace ortava {

// A header comes with the status Skipped but adds to `headers` alone, so that it is not counted
// twice.
void RecordCounts::Count(RecordStatus status, bool header) {
  computed += status == RecordStatus::Computed;
  outside += status == RecordStatus::Outside;
  faulty += status == RecordStatus::Faulty;
  skipped += status == RecordStatus::Skipped && !header;
  headers += header;
}

// A counter added to the struct must be added here too, or merged totals lose it.
RecordCounts& RecordCounts::operator+=(const RecordCounts& other) {
  computed += other.computed;
  outside += other.outside;
  faulty += other.faulty;
  skipped += other.skipped;
  headers += other.headers;
  return *this;
}

namespace {

// B and L of a record of another form than the standard one; false when
// they cannot be had (a plane point that PROJ cannot convert).
bool FormAngles(const InputForm& form, const FormNumbers& numbers, FormScratch& scratch,
                CoordinateRecord& record) {
  long double B = numbers.first, L = numbers.second;
  if (NeedsProj(form)) {
    // Made at the first plane point and kept in the scratch, so later lines reuse its
    // transformations. The constructor throws when PROJ cannot be loaded.
    if (!scratch.projection) scratch.projection = std::make_unique<PlaneProjection>();
    const std::optional<GeodeticDegrees> geodetic =
        scratch.projection->ToGeodetic(form, double(numbers.first), double(numbers.second));
    if (!geodetic) return false;
    B = geodetic->B;
    L = geodetic->L;
  }
  // The whole angle goes into the seconds: a B of 52.5 degrees becomes 0, 0 and 189000.
  record.BDegrees = record.BMinutes = record.LDegrees = record.LMinutes = 0;
  record.BSeconds = B * 3600.0L;
  record.LSeconds = L * 3600.0L;
  return true;
}

// Kept out of line: the standard form's path through ParseRecordLine stays short.
[[gnu::noinline]] LineOutcome ParseFormRecordLine(const TaskComputation& computation, std::string_view line,
                                                  CoordinateRecord& record, FormScratch& scratch, bool first,
                                                  bool& header) {
  const InputForm& form = computation.form;
  // Assigned on every call, so a reused ParsedLine keeps no old flag. An empty first line is no
  // header and goes on to the parser.
  header = first && form.spreadsheet && HoldsNoDigit(line) && !line.empty();
  if (header) return LineOutcome::Skipped;
  FormNumbers numbers;
  const LineOutcome outcome =
      ParseFormLine(line, form, computation.task.readsHeight, scratch.fields, record, numbers);
  // A line that parsed well still turns faulty here when its point cannot be converted.
  if (outcome == LineOutcome::Record && form.coordinates != CoordinateForm::Dms &&
      !FormAngles(form, numbers, scratch, record)) {
    return LineOutcome::Faulty;
  }
  return outcome;
}

}  // namespace

// The span looks into the scratch and holds only until the next call with the same one.
std::span<const std::string_view> WrittenFields(const TaskComputation& computation, std::string_view line,
                                                FormScratch& scratch) {
  // Split anew, because the scratch holds the fields of whichever line was parsed last, which in a
  // batch need not be this one.
  scratch.fields.Split(line, computation.form);
  const std::size_t count = CoordinateFieldCount(computation.form) + (computation.task.readsHeight ? 1 : 0);
  // With a count of 3, fields 2 to 4 are taken.
  for (std::size_t k = 0; k < count; ++k) scratch.written[k] = scratch.fields.Field(k + 2);
  return std::span(scratch.written.data(), count);
}

void ParseRecordLine(const TaskComputation& computation, std::string_view line, CoordinateRecord& record,
                     FormScratch& scratch, ParsedLine& parsed, bool first) {
  if (computation.form.standard()) [[likely]] {
    parsed.outcome = ParseCoordinateLine(line, computation.task.readsHeight, record);
    parsed.header = false;
  } else {
    parsed.outcome = ParseFormRecordLine(computation, line, record, scratch, first, parsed.header);
  }
  // For any other outcome B and L keep what they held before, so callers must look at the outcome
  // first.
  if (parsed.outcome == LineOutcome::Record) {
    parsed.B = ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds);
    parsed.L = ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds);
  }
}

namespace {

// The result line of a computed record, with its value exact or as decided.
template <class Value>
void AppendComputedLine(const TaskComputation& computation, std::string_view line,
                        const CoordinateRecord& record, const Value& value, std::string& out,
                        FormScratch& scratch) {
  const TaskDefinition& task = computation.task;
  // In the other forms the record holds converted seconds or no degrees and minutes of its own, so
  // the line is built from the fields as written.
  if (computation.form.coordinates == CoordinateForm::Dms) {
    AppendResultLine(out, task.lines, record, value, computation.frameLabel);
  } else {
    AppendWrittenFieldsLine(out, task.lines, record, WrittenFields(computation, line, scratch), value,
                            computation.frameLabel);
  }
}

}  // namespace

// The outcome is examined before the anomaly: a missing anomaly means a point outside only when
// the line is a record.
LineResult WriteRecordLine(const TaskComputation& computation, std::string_view line,
                           const ParsedLine& parsed, const CoordinateRecord& record,
                           const std::optional<long double>& heightAnomaly, std::string& out,
                           FormScratch& scratch, FaultyLineEcho echo) {
  const TaskDefinition& task = computation.task;
  switch (parsed.outcome) {
    case LineOutcome::Skipped:
      return {RecordStatus::Skipped, 0, 0, parsed.header};
    case LineOutcome::Faulty:
      if (echo == FaultyLineEcho::Appended) {
        AppendFaultyLine(out, task.lines, line);
      } else {
        // Only the prefix goes out; the text of the line is not appended here.
        out += task.lines.faultyPrefix;
      }
      return {RecordStatus::Faulty};
    case LineOutcome::Record:
      break;
  }
  if (!heightAnomaly) {
    AppendOutsideLine(out, task.lines, record);
    return {RecordStatus::Outside};
  }
  long double value = ResultValue(task, record, *heightAnomaly);
  AppendComputedLine(computation, line, record, value, out, scratch);
  return {RecordStatus::Computed, value, *heightAnomaly};
}

// `filtered` needs a place for each parsed line up to the number of lanes. Places of lines that
// are no records are left untouched.
void FilterRecords(const TaskComputation& computation, DoubleKernel kernel,
                   std::span<const ParsedLine> parsed, std::span<const CoordinateRecord> records,
                   std::span<FilteredValue> filtered, bool decideHeightAnomaly) {
  const TaskDefinition& task = computation.task;
  FrameLanes lanes;
  lanes.value = LaneValueOf(task.value);
  lanes.decimals = kValueDecimals;
  for (std::size_t i = 0; i < FrameLanes::kCount; ++i) {
    // All lanes are filled, even for a short group. The stand-by point is 52 and 19 degrees in arc
    // seconds (52 * 3600 = 187200), and its result is dropped by the loop below.
    const bool record = i < parsed.size() && parsed[i].outcome == LineOutcome::Record;
    // A lane with no record computes the area's centre.
    lanes.B[i] = record ? static_cast<double>(parsed[i].B) : 187200.0;
    lanes.L[i] = record ? static_cast<double>(parsed[i].L) : 68400.0;
    lanes.height[i] = record && task.readsHeight ? static_cast<double>(records[i].Height) : 0.0;
  }
  ComputeInDouble(kernel, computation.grid, computation.frame, lanes);
  for (std::size_t i = 0; i < parsed.size() && i < FrameLanes::kCount; ++i) {
    if (parsed[i].outcome != LineOutcome::Record) continue;
    filtered[i] = FilteredLane(lanes, i, computation.frame, task.value, decideHeightAnomaly);
  }
}

// `filtered.digits` must hold a value: it is dereferenced without a test.
LineResult WriteDecidedLine(const TaskComputation& computation, std::string_view line,
                            const CoordinateRecord& record, const FilteredValue& filtered, std::string& out,
                            FormScratch& scratch) {
  AppendComputedLine(computation, line, record, *filtered.digits, out, scratch);
  LineResult result{RecordStatus::Computed, static_cast<long double>(filtered.value),
                    static_cast<long double>(filtered.heightAnomaly)};
  // Both values must be decided for `printed` to be set; otherwise the result carries only the
  // widened doubles.
  if (filtered.heightAnomalyDigits)
    result.printed = PrintedValues{*filtered.digits, *filtered.heightAnomalyDigits};
  return result;
}

// Nothing comes back both for a line that is no record and for a point where the grid gives no N;
// the parsed outcome tells the two apart.
std::optional<long double> HeightAnomalyOf(const TaskComputation& computation, const ParsedLine& parsed) {
  if (parsed.outcome != LineOutcome::Record) return std::nullopt;
  std::optional<long double> N = computation.grid.InterpolateN(parsed.B, parsed.L);
  if (!N) return std::nullopt;
  return AdjustToFrame(computation.frame, parsed.B, parsed.L, *N);
}

LineResult ComputeRecordLine(const TaskComputation& computation, std::string_view line,
                             CoordinateRecord& record, std::string& out) {
  // A new scratch for each call means a new PROJ object for each plane point; for many lines, keep
  // one scratch and call the steps directly.
  FormScratch scratch;
  ParsedLine parsed;
  ParseRecordLine(computation, line, record, scratch, parsed);
  return WriteRecordLine(computation, line, parsed, record, HeightAnomalyOf(computation, parsed), out,
                         scratch);
}

}  // namespace ortava
