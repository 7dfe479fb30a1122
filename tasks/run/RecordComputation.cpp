#include "tasks/run/RecordComputation.h"

#include <optional>

#include "tasks/fields/ResultLines.h"

namespace ortava {

void RecordCounts::Count(RecordStatus status) {
  computed += status == RecordStatus::Computed;
  outside += status == RecordStatus::Outside;
  faulty += status == RecordStatus::Faulty;
  skipped += status == RecordStatus::Skipped;
}

RecordCounts& RecordCounts::operator+=(const RecordCounts& other) {
  computed += other.computed;
  outside += other.outside;
  faulty += other.faulty;
  skipped += other.skipped;
  return *this;
}

ParsedLine ParseRecordLine(const TaskComputation& computation, std::string_view line,
                           CoordinateRecord& record) {
  ParsedLine parsed;
  parsed.outcome = ParseCoordinateLine(line, computation.task.readsHeight, record);
  if (parsed.outcome == LineOutcome::Record) {
    parsed.B = ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds);
    parsed.L = ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds);
  }
  return parsed;
}

long double ResultValue(TaskValue value, long double height, long double heightAnomaly) {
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

LineResult WriteRecordLine(const TaskComputation& computation, std::string_view line,
                           const ParsedLine& parsed, const CoordinateRecord& record,
                           const std::optional<long double>& heightAnomaly, std::string& out,
                           FaultyLineEcho echo) {
  const TaskDefinition& task = computation.task;
  switch (parsed.outcome) {
    case LineOutcome::Skipped:
      return {RecordStatus::Skipped};
    case LineOutcome::Faulty:
      if (echo == FaultyLineEcho::Appended) {
        AppendFaultyLine(out, task.lines, line);
      } else {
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
  AppendResultLine(out, task.lines, record, value, computation.frameLabel);
  return {RecordStatus::Computed, value, *heightAnomaly};
}

LineResult ComputeRecordLine(const TaskComputation& computation, std::string_view line,
                             CoordinateRecord& record, std::string& out) {
  const ParsedLine parsed = ParseRecordLine(computation, line, record);
  std::optional<long double> heightAnomaly;
  if (parsed.outcome == LineOutcome::Record) {
    if (std::optional<long double> N = computation.grid.InterpolateN(parsed.B, parsed.L))
      heightAnomaly = AdjustToFrame(computation.frame, parsed.B, parsed.L, *N);
  }
  return WriteRecordLine(computation, line, parsed, record, heightAnomaly, out);
}

}  // namespace ortava
