// Arbitrary bytes as an input coordinate file: every line goes through the
// reader, the splitter and ParseCoordinateLine, and every record through the
// result lines of the three tasks. Besides the sanitizers' findings, it stops on any broken
// promise: lines that depend on the read size, line ends or Ctrl-Z left in a
// line, fields that are empty or hold separators, result fields cut or short,
// degrees and minutes that do not read back as written, and any real number read otherwise than the C
// library reads it in the "C" locale.
#include <locale.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/fields/OutputFields.h"
#include "tasks/fields/ResultLines.h"
#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"
#include "tasks/records/TextLineReader.h"
#include "tasks/run/TaskDefinitions.h"

namespace {

using ortava::CoordinateRecord;
using ortava::LineOutcome;
using ortava::TaskDefinition;

constexpr std::string_view kFrameLabel = " ETRF-89(PL)";

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

std::vector<std::string> ReadLines(const std::uint8_t* data, std::size_t size, std::size_t bufferBytes) {
  static char empty = 0;
  std::FILE* file = fmemopen(
      size > 0 ? const_cast<std::uint8_t*>(data) : reinterpret_cast<std::uint8_t*>(&empty), size, "r");
  Require(file != nullptr, "fmemopen");
  ortava::TextLineReader reader(file, bufferBytes);
  std::vector<std::string> lines;
  do {
    lines.push_back(reader.ReadTextLine());
    Require(reader.bytesRead() <= size, "bytesRead within the file");
  } while (!reader.AtEndOfText());
  Require(!reader.error(), "no read error from memory");
  (void)std::fclose(file);  // a memory stream, only read
  return lines;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\0'; }

// Every field that reads as a real must hold the very value of strtold_l in
// the "C" locale: the nearest extended value to the decimal number written.
// Where the library takes no digits at all (".", "-.e5") the value is zero.
void CheckRealAgainstLibrary(std::string_view field) {
  const std::optional<long double> read = ortava::ParseRealNumber(field);
  if (!read) return;
  const long double value = *read;
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(field);
  char* end = nullptr;
  const long double expected = strtold_l(text.c_str(), &end, classic);
  if (end == text.c_str()) {
    Require(value == 0.0L, "a real without digits reads as zero");
  } else {
    Require(value == expected && std::signbit(value) == std::signbit(expected),
            "real read as the C library reads it");
  }
}

// The fields of a line are what the splitter promises, and each real among
// them reads as the library reads it.
void CheckFields(std::string_view line) {
  ortava::LineFields fields;
  ortava::SplitFields(line, fields);
  const char* after = line.data();  // fields come in order and do not overlap
  for (std::size_t i = 1; i <= fields.count(); ++i) {
    const std::string_view field = fields.Field(i);
    Require(!field.empty(), "field not empty");
    Require(field.data() >= after && field.data() + field.size() <= line.data() + line.size(),
            "field in order");
    for (const char* p = after; p != field.data(); ++p)
      Require(IsSeparator(*p), "only separators between fields");
    for (const char c : field) Require(!IsSeparator(c), "no separator inside a field");
    CheckRealAgainstLibrary(field);
    after = field.data() + field.size();
  }
  if (fields.count() < ortava::kMaxFields) {
    for (const char* p = after; p != line.data() + line.size(); ++p)
      Require(IsSeparator(*p), "only separators after");
  }
}

// The result line of `record` for `task`: every field takes at least its
// width (none is cut or short), each right-aligned after one blank, and the
// degrees and minutes read back as they were read.
void CheckResultLine(const TaskDefinition& task, const CoordinateRecord& record) {
  std::string line;
  ortava::AppendResultLine(line, task.lines, record, record.Height, kFrameLabel);
  const std::string tail =
      " " + std::string(task.lines.heightSystem) + std::string(kFrameLabel) + std::string(ortava::kLineEnd);
  Require(line.ends_with(tail), "result line ends in its height system, label and line end");
  const std::string_view fields(line.data(), line.size() - tail.size());
  std::size_t start = 0;  // of the next field with its leading blanks
  // Name, B and L as degrees, minutes and seconds, and the value.
  const std::array<int, 8> widths = {16, 2, 2, 8, 2, 2, 8, task.lines.valueWidth};
  std::array<std::string_view, 8> texts;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) {
      Require(start < fields.size() && fields[start] == ' ', "one blank between fields");
      ++start;
    }
    const std::size_t text = fields.find_first_not_of(' ', start);
    Require(text != std::string_view::npos, "no field is empty");
    const std::size_t end = std::min(fields.find(' ', text), fields.size());
    Require(end - start >= static_cast<std::size_t>(widths[i]), "no field is cut or short");
    texts[i] = fields.substr(text, end - text);
    start = end;
  }
  Require(start == fields.size(), "nothing more before the height system");
  const std::int32_t whole[] = {record.BDegrees, record.BMinutes, record.LDegrees, record.LMinutes};
  const std::size_t wholeFields[] = {1, 2, 4, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto back = ortava::ParseWholeNumber(texts[wholeFields[i]]);
    Require(back.has_value() && *back == whole[i], "whole number reads back as written");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks a small read size, so that line ends, CR LF pairs and
  // Ctrl-Z fall on the edges of the reader's buffer.
  const std::size_t smallBuffer = size > 0 ? 1 + data[0] % 16 : 1;
  const std::vector<std::string> lines = ReadLines(data, size, ortava::TextLineReader::kDefaultBufferBytes);
  Require(ReadLines(data, size, smallBuffer) == lines, "lines independent of the read size");

  CoordinateRecord record;
  for (const std::string& line : lines) {
    Require(line.find_first_of("\n\r\x1A") == std::string::npos, "no line end or Ctrl-Z in a line");
    CheckFields(line);
    for (const bool withHeight : {false, true}) {
      if (ortava::ParseCoordinateLine(line, withHeight, record) == LineOutcome::Record) {
        Require(!record.Name.empty() && record.Name.size() <= ortava::kMaxNameBytes, "name of 1 to 16 bytes");
        for (const TaskDefinition& task : ortava::kTasks) CheckResultLine(task, record);
      }
    }
  }
  return 0;
}
