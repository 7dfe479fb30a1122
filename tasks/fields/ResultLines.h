// The lines of the result files, each appended to an output buffer with its
// CR LF line end. The one definition of their layout.
#pragma once

#include <string>
#include <string_view>

#include "tasks/records/CoordinateRecord.h"
#include "tasks/run/TaskDefinitions.h"

namespace ortava {

// Decimals of the value of every task's result line.
inline constexpr int kValueDecimals = 3;

// The value that `task` writes for a record whose height anomaly in the chosen
// frame is `heightAnomaly`.
long double ResultValue(const TaskDefinition& task, const CoordinateRecord& record,
                        long double heightAnomaly);

// Name, B and L as read, the value and the frame's label in fixed columns
// (name 1-16, B 18-31, L 33-46, value from column 48) while every field fits.
void AppendResultLine(std::string& out, const TaskDefinition& task, const CoordinateRecord& record,
                      long double value, std::string_view frameLabel);

// The record's name followed by the task's outside-the-area text.
void AppendOutsideLine(std::string& out, const TaskDefinition& task, const CoordinateRecord& record);

// The task's faulty-record prefix followed by the whole input line as read.
void AppendFaultyLine(std::string& out, const TaskDefinition& task, std::string_view line);

}  // namespace ortava
