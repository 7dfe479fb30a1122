/*
 * Turns a task's outcome for one input record into text appended to the caller's string.
 * ResultValue derives the number, which the caller passes to AppendResultLine for the full line.
 * The other two appenders cover records without a result and build on plain string appends,
 * echoing the name or the input line unpadded.
 */
#include "ResultLines.h"

#include <algorithm>
#include <cstring>

#include "OutputFields.h"

namespace ortava {
namespace {

constexpr int kNameWidth = 16;
constexpr int kWholeWidth = 2;
// Two whole digits, the point and five decimals fill exactly 8 characters.
constexpr int kSecondsWidth = 8;
constexpr int kSecondsDecimals = 5;

char* WriteAngle(char* at, std::int32_t degrees, std::int32_t minutes, long double seconds) {
  at = WriteInteger(at, degrees, kWholeWidth);
  *at++ = ' ';
  at = WriteInteger(at, minutes, kWholeWidth);
  *at++ = ' ';
  return WriteFixed(at, seconds, kSecondsWidth, kSecondsDecimals);
}

constexpr std::size_t kAngleRoom =
    2 * FieldRoom(kWholeWidth) + FieldRoom(kSecondsWidth, kSecondsDecimals) + 2;

// Checks no bounds and adds no terminator; the caller provides the room.
char* Copy(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

long double ResultValue(const TaskDefinition& task, const CoordinateRecord& record,
                        long double heightAnomaly) {
  switch (task.value) {
    case TaskValue::HeightAnomaly:
      return heightAnomaly;
    case TaskValue::NormalHeight:
      // The anomaly is ellipsoidal minus normal height: 150.0 with an anomaly of 30.0 gives 120.0,
      // and the next case reverses it.
      return record.Height - heightAnomaly;
    case TaskValue::EllipsoidalHeight:
      return record.Height + heightAnomaly;
  }
  return heightAnomaly;
}

void AppendResultLine(std::string& out, const TaskDefinition& task, const CoordinateRecord& record,
                      long double value, std::string_view frameLabel) {
  // The line is written straight into `out`, in room for its widest form.
  const std::size_t room = std::max(record.Name.size(), std::size_t{kNameWidth}) + 2 * kAngleRoom +
                           FieldRoom(task.valueWidth, kValueDecimals) + task.heightSystem.size() +
                           frameLabel.size() + kLineEnd.size() + 3;
  const std::size_t start = out.size();
  out.resize(start + room);
  // Taken only after the resize, which may move the string's storage.
  char* at = out.data() + start;
  at = WriteText(at, record.Name, kNameWidth);
  *at++ = ' ';
  at = WriteAngle(at, record.BDegrees, record.BMinutes, record.BSeconds);
  *at++ = ' ';
  at = WriteAngle(at, record.LDegrees, record.LMinutes, record.LSeconds);
  *at++ = ' ';
  at = WriteFixed(at, value, task.valueWidth, kValueDecimals);
  *at++ = ' ';
  at = Copy(at, task.heightSystem);
  // No blank is written between these texts, so any separator must be part of them.
  at = Copy(at, frameLabel);
  at = Copy(at, kLineEnd);
  // Cuts off the unused room; the length counts from the string's beginning, so earlier lines
  // stay.
  out.resize(std::size_t(at - out.data()));
}

void AppendOutsideLine(std::string& out, const TaskDefinition& task, const CoordinateRecord& record) {
  out += record.Name;
  out += task.outsideText;
  out += kLineEnd;
}

void AppendFaultyLine(std::string& out, const TaskDefinition& task, std::string_view line) {
  out += task.faultyPrefix;
  out += line;
  out += kLineEnd;
}

}  // namespace ortava
