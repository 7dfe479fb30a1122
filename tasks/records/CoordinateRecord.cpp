#include "tasks/records/CoordinateRecord.h"

#include "tasks/records/FieldNumbers.h"
#include "tasks/records/FieldSplitter.h"
#include "tasks/records/ShortCopy.h"

namespace ortava {
namespace {

// The name of one point and the next nearly always have the same length: the
// bytes are then written over in place, which takes no call.
void SetName(std::string& name, std::string_view text) {
  if (name.size() == text.size()) {
    CopyShort(name.data(), text.data(), text.size());
  } else {
    name.assign(text);
  }
}

}  // namespace

LineOutcome ParseCoordinateLine(std::string_view line, bool withHeight, CoordinateRecord& record) {
  // One pass over the line: the fields are found and their numbers read as
  // the bytes come, rather than split first and read again.
  const char* p = line.data();
  const char* const end = p + line.size();
  SkipSeparators(p, end);
  const char* const name = p;
  SkipField(p, end);
  const std::string_view field1(name, std::size_t(p - name));
  SkipSeparators(p, end);
  // A first field "0" is this system's mark of an input line that is not a point.
  if (field1.empty() || field1 == "0" || p == end) return LineOutcome::Skipped;  // or fewer than 2 fields

  // A missing field is empty and fails to convert like any other bad field.
  // The numbers go straight into `record`: copying long doubles through
  // locals costs more here than all the rest of a typical line.
  auto whole = [&](std::int32_t & value) __attribute__((always_inline)) {
    SkipSeparators(p, end);
    p = detail::ReadWholeField(p, end, value);
    return p != nullptr;
  };
  auto real = [&](long double& value) __attribute__((always_inline)) {
    SkipSeparators(p, end);
    p = detail::ReadRealField(line.data(), p, end, value);
    return p != nullptr;
  };
  auto seconds = [&](long double& value, WrittenDigits& digits) __attribute__((always_inline)) {
    SkipSeparators(p, end);
    p = detail::ReadRealField(line.data(), p, end, value, digits);
    return p != nullptr;
  };
  if (!whole(record.BDegrees) || !whole(record.BMinutes) ||
      !seconds(record.BSeconds, record.BSecondsDigits) || !whole(record.LDegrees) ||
      !whole(record.LMinutes) || !seconds(record.LSeconds, record.LSecondsDigits)) {
    return LineOutcome::Faulty;
  }
  if (!withHeight) {
    record.Height = 0.0L;
  } else if (!real(record.Height)) {
    return LineOutcome::Faulty;
  }
  record.FieldsEnd = std::size_t(p - line.data());
  SetName(record.Name, field1.substr(0, kMaxNameBytes));
  return LineOutcome::Record;
}

}  // namespace ortava
