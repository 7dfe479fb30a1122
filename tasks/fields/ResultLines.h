// The lines of the result files, each appended to an output buffer with its
// CR LF line end. The one definition of their layout.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/double/DecidedDigits.h"
#include "tasks/records/CoordinateRecord.h"

namespace ortava {

// Decimals of the value of every task's result line.
inline constexpr int kValueDecimals = 3;

// What sets one task's result lines apart from another's.
struct ResultLineLayout {
  int valueWidth;                 // the value's field; always 3 decimals
  std::string_view heightSystem;  // written between the value and the frame's label
  std::string_view faultyPrefix;  // Windows-1250 bytes: "ł" is 0xB3, "ę" is 0xEA
  std::string_view outsideText;
};

// Name, B and L as read, the value and the frame's label in fixed columns
// (name 1-16, B 18-31, L 33-46, value from column 48) while every field fits.
void AppendResultLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                      const long double& value, std::string_view frameLabel);
// The same with the value's digits as the double computation decided them,
// which the exact value prints too: the same bytes.
void AppendResultLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                      const DecidedDigits& value, std::string_view frameLabel);

// The result line of a record given in another form than degrees, minutes
// and seconds: the name as in AppendResultLine, then each of `written` (the
// coordinate fields and the height as the input wrote them) after a blank,
// then the value and the label as in AppendResultLine.
void AppendWrittenFieldsLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                             std::span<const std::string_view> written, const long double& value,
                             std::string_view frameLabel);
void AppendWrittenFieldsLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record,
                             std::span<const std::string_view> written, const DecidedDigits& value,
                             std::string_view frameLabel);

// The record's name followed by the layout's outside-the-area text.
void AppendOutsideLine(std::string& out, const ResultLineLayout& layout, const CoordinateRecord& record);

// The task's faulty-record prefix followed by the whole input line as read.
void AppendFaultyLine(std::string& out, const ResultLineLayout& layout, std::string_view line);

}  // namespace ortava
