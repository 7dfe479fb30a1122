#include "CoordinateRecord.h"

#include "FieldSplitter.h"
#include "NumberReading.h"

namespace ortava {

namespace {

// Name, B degrees, minutes and seconds, L degrees, minutes and seconds, height.
constexpr std::size_t kFieldsUsed = 8;

}  // namespace

LineOutcome ParseCoordinateLine(std::string_view line, bool withHeight, CoordinateRecord& record) {
  LineFields fields;
  SplitFields(line, fields, kFieldsUsed);
  if (fields.Field(1) == "0" || fields.count() < 2) return LineOutcome::Skipped;

  // A missing field is empty and fails to convert like any other bad field.
  // The numbers go straight into `record`: copying long doubles through
  // locals costs more here than all the rest of a typical line.
  using detail::ReadRealNumber;
  using detail::ReadWholeNumber;
  if (!ReadWholeNumber(fields.Field(2), record.BDegrees) ||
      !ReadWholeNumber(fields.Field(3), record.BMinutes) ||
      !ReadRealNumber(fields.Field(4), record.BSeconds) ||
      !ReadWholeNumber(fields.Field(5), record.LDegrees) ||
      !ReadWholeNumber(fields.Field(6), record.LMinutes) ||
      !ReadRealNumber(fields.Field(7), record.LSeconds)) {
    return LineOutcome::Faulty;
  }
  if (!withHeight) {
    record.Height = 0.0L;
  } else if (!ReadRealNumber(fields.Field(8), record.Height)) {
    return LineOutcome::Faulty;
  }
  record.Name.assign(fields.Field(1).substr(0, kMaxNameBytes));
  return LineOutcome::Record;
}

}  // namespace ortava
