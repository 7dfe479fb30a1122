#include "tasks/fields/ResultLines.h"

#include <cstring>

#include "tasks/fields/FieldWriters.h"
#include "tasks/fields/OutputFields.h"

namespace ortava {
namespace {

constexpr int kNameWidth = 16;
constexpr int kWholeWidth = 2;
// Eight places hold two integer digits, the point and five decimals, as in "59.99999". A value
// such as 123.456 takes nine and pushes the later columns right.
constexpr int kSecondsWidth = 8;
constexpr int kSecondsDecimals = 5;

// The 2 stands for the blanks WriteAngle puts after the degrees and after the minutes.
constexpr std::size_t kAngleRoom =
    2 * fields::IntegerRoom(kWholeWidth) + 2 + fields::FixedRoom(kSecondsWidth, kSecondsDecimals);

// The usual seconds, of one or two integer digits and five decimals written
// with their point and no sign, fill their field exactly: copied whole, they
// are what WriteFixedFromDigits writes. nullptr, writing nothing, for others.
char* WriteUsualSeconds(char* at, const WrittenDigits& digits) {
  const std::size_t integer = digits.integer.size();
  const char* const begin = digits.integer.data();
  if (!digits.known || digits.negative || (integer != 1 && integer != 2) ||
      digits.fraction.size() != std::size_t{kSecondsDecimals} ||
      digits.fraction.data() != begin + integer + 1 || begin[integer] != '.') {
    return nullptr;
  }
  static_assert(kSecondsWidth == 2 + 1 + kSecondsDecimals);
  at[0] = ' ';
  CopyShort(at + 2 - integer, begin, integer + 1 + kSecondsDecimals);
  return at + kSecondsWidth;
}

// The seconds come by reference: a long double by value is copied through
// memory at every call, and most lines copy the seconds' digits instead.
char* WriteAngle(char* at, std::int32_t degrees, std::int32_t minutes, const long double& seconds,
                 const WrittenDigits& digits) {
  at = fields::WriteInteger(at, degrees, kWholeWidth);
  *at++ = ' ';
  at = fields::WriteInteger(at, minutes, kWholeWidth);
  *at++ = ' ';
  // The usual seconds print back as they were written, and are copied.
  if (char* end = WriteUsualSeconds(at, digits)) return end;
  if (char* end = fields::WriteFixedFromDigits(at, digits, kSecondsWidth, kSecondsDecimals)) return end;
  return fields::WriteFixed(at, seconds, kSecondsWidth, kSecondsDecimals);
}

// The name at the right of its field; a name of 16 bytes or fewer, as every
// name of a line in degrees, minutes and seconds is, takes no call.
char* WriteName(char* at, std::string_view name) {
  static_assert(kNameWidth == fields::kBlankRun);
  if (name.size() > kNameWidth) return fields::WriteText(at, name, kNameWidth);
  std::memset(at, ' ', kNameWidth);
  CopyShort(at + kNameWidth - name.size(), name.data(), name.size());
  return at + kNameWidth;
}

// The value's field, from the exact value or from the digits that the double
// computation decided.
char* WriteValue(char* at, const long double& value, int width) {
  return fields::WriteFixed(at, value, width, kValueDecimals);
}
char* WriteValue(char* at, const DecidedDigits& value, int width) {
  return fields::WriteDecided(at, value, width, kValueDecimals);
}

template <class Value>
void AppendResultLineOf(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                        const Value& value, std::string_view frameLabel) {
  // Written in one piece into room made once: the fields one after another,
  // each where the last one ended.
  const std::size_t room = fields::TextRoom(record.Name, kNameWidth) + 1 + kAngleRoom + 1 + kAngleRoom + 1 +
                           fields::FixedRoom(layout.valueWidth, kValueDecimals) + 1 +
                           layout.heightSystem.size() + frameLabel.size() + kLineEnd.size();
  fields::AppendWritten(out, room, [&](char* at) {
    at = WriteName(at, record.Name);
    *at++ = ' ';
    at = WriteAngle(at, record.BDegrees, record.BMinutes, record.BSeconds, record.BSecondsDigits);
    *at++ = ' ';
    at = WriteAngle(at, record.LDegrees, record.LMinutes, record.LSeconds, record.LSecondsDigits);
    *at++ = ' ';
    at = WriteValue(at, value, layout.valueWidth);
    *at++ = ' ';
    at = fields::WriteBytes(at, layout.heightSystem);
    at = fields::WriteBytes(at, frameLabel);
    return fields::WriteBytes(at, kLineEnd);
  });
}

template <class Value>
void AppendWrittenFieldsLineOf(std::string& out, const ResultLineLayout& layout,
                               const CoordinateRecord& record, std::span<const std::string_view> written,
                               const Value& value, std::string_view frameLabel) {
  const std::string_view name = record.Name;
  std::size_t room = fields::TextRoom(name, kNameWidth) + 1 +
                     fields::FixedRoom(layout.valueWidth, kValueDecimals) + 1 + layout.heightSystem.size() +
                     frameLabel.size() + kLineEnd.size();
  for (std::string_view field : written) room += 1 + field.size();
  fields::AppendWritten(out, room, [&](char* at) {
    at = fields::WriteText(at, name, kNameWidth);
    for (std::string_view field : written) {
      *at++ = ' ';
      at = fields::WriteBytes(at, field);
    }
    *at++ = ' ';
    at = WriteValue(at, value, layout.valueWidth);
    *at++ = ' ';
    at = fields::WriteBytes(at, layout.heightSystem);
    at = fields::WriteBytes(at, frameLabel);
    return fields::WriteBytes(at, kLineEnd);
  });
}

}  // namespace

void AppendResultLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                      const long double& value, std::string_view frameLabel) {
  AppendResultLineOf(out, layout, record, value, frameLabel);
}

void AppendResultLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                      const DecidedDigits& value, std::string_view frameLabel) {
  AppendResultLineOf(out, layout, record, value, frameLabel);
}

void AppendWrittenFieldsLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                             std::span<const std::string_view> written, const long double& value,
                             std::string_view frameLabel) {
  AppendWrittenFieldsLineOf(out, layout, record, written, value, frameLabel);
}

void AppendWrittenFieldsLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                             std::span<const std::string_view> written, const DecidedDigits& value,
                             std::string_view frameLabel) {
  AppendWrittenFieldsLineOf(out, layout, record, written, value, frameLabel);
}

// The name is not padded here and no blank is added; a layout text of " poza" brings its own.
void AppendOutsideLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record) {
  out += record.Name;
  out += layout.outsideText;
  out += kLineEnd;
}

void AppendFaultyLine(std::string& out, const ResultLineLayout& layout, std::string_view line) {
  out += layout.faultyPrefix;
  out += line;
  out += kLineEnd;
}

}  // namespace ortava
