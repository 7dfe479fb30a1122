#include "tasks/fields/ResultLines.h"

#include "tasks/fields/OutputFields.h"

namespace ortava {
namespace {

constexpr int kNameWidth = 16;
constexpr int kWholeWidth = 2;
constexpr int kSecondsWidth = 8;
constexpr int kSecondsDecimals = 5;

void AppendAngle(std::string& out, std::int32_t degrees, std::int32_t minutes, long double seconds) {
  FormatInteger(out, degrees, kWholeWidth);
  out += ' ';
  FormatInteger(out, minutes, kWholeWidth);
  out += ' ';
  FormatFixed(out, seconds, kSecondsWidth, kSecondsDecimals);
}

}  // namespace

void AppendResultLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                      long double value, std::string_view frameLabel) {
  FormatText(out, record.Name, kNameWidth);
  out += ' ';
  AppendAngle(out, record.BDegrees, record.BMinutes, record.BSeconds);
  out += ' ';
  AppendAngle(out, record.LDegrees, record.LMinutes, record.LSeconds);
  out += ' ';
  FormatFixed(out, value, layout.valueWidth, kValueDecimals);
  out += ' ';
  out += layout.heightSystem;
  out += frameLabel;
  out += kLineEnd;
}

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
