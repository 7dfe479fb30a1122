#include "CoordinateRecord.h"

#include "FieldSplitter.h"
#include "NumberParsing.h"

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
  const auto bDegrees = ParseWholeNumber(fields.Field(2));
  const auto bMinutes = ParseWholeNumber(fields.Field(3));
  const auto bSeconds = ParseRealNumber(fields.Field(4));
  const auto lDegrees = ParseWholeNumber(fields.Field(5));
  const auto lMinutes = ParseWholeNumber(fields.Field(6));
  const auto lSeconds = ParseRealNumber(fields.Field(7));
  const auto height = withHeight ? ParseRealNumber(fields.Field(8)) : std::optional<long double>(0.0L);
  if (!bDegrees || !bMinutes || !bSeconds || !lDegrees || !lMinutes || !lSeconds || !height) {
    return LineOutcome::Faulty;
  }

  record.Name.assign(fields.Field(1).substr(0, kMaxNameBytes));
  record.BDegrees = *bDegrees;
  record.BMinutes = *bMinutes;
  record.BSeconds = *bSeconds;
  record.LDegrees = *lDegrees;
  record.LMinutes = *lMinutes;
  record.LSeconds = *lSeconds;
  record.Height = *height;
  return LineOutcome::Record;
}

}  // namespace ortava
