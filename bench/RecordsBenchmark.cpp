// Speed of reading input coordinate files: one typical line parsed, and whole
// files of 100,000 lines read from memory, with and without parsing.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"
#include "tasks/records/TextLineReader.h"

namespace {

// Eight fields in 42 characters, with two blanks before 3.24319; the file benchmarks below repeat
// this same line.
constexpr const char* kTypicalLine = "A100 51 32 19.85593 19 36  3.24319 180.000";

void BM_ParseCoordinateLine(benchmark::State& state) {
  // One record serves all iterations, so its construction stays outside the measured time.
  ortava::CoordinateRecord record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ortava::ParseCoordinateLine(kTypicalLine, true, record));
    // Makes the compiler assume that memory is read here, so that stores into the record, which
    // nothing else looks at, cannot be dropped as dead.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ParseCoordinateLine);

// Lines as the benchmark inputs write them (bench/targets): random points of
// the area, names and heights of varying length, so that no branch that
// follows the digits is learnt from one line to the next.
std::vector<std::string> VariedLines() {
  std::mt19937 random(2008);
  constexpr long kUnit = 100000, kDegree = 3600 * kUnit;
  auto dms = [](long u) {
    char text[40];
    // Fits: 23 characters at most.
    (void)std::snprintf(text, sizeof text, "%ld %ld %ld.%05ld", u / kDegree, u % kDegree / (60 * kUnit),
                        u % (60 * kUnit) / kUnit, u % kUnit);
    return std::string(text);
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 4096; ++i) {
    const long b = std::uniform_int_distribution<long>(48 * kDegree + kUnit, 56 * kDegree - kUnit)(random);
    const long l = std::uniform_int_distribution<long>(13 * kDegree + kUnit, 25 * kDegree - kUnit)(random);
    const long h = std::uniform_int_distribution<long>(0, 1500000)(random);
    char height[24];
    (void)std::snprintf(height, sizeof height, "%ld.%03ld", h / 1000, h % 1000);  // 8 characters at most
    lines.push_back("P" + std::to_string(std::uniform_int_distribution<int>(1, 1000000)(random)) + " " +
                    dms(b) + " " + dms(l) + " " + height);
  }
  return lines;
}

void BM_ParseVariedLines(benchmark::State& state) {
  const std::vector<std::string> lines = VariedLines();
  ortava::CoordinateRecord record;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ortava::ParseCoordinateLine(lines[next], true, record));
    benchmark::ClobberMemory();
    next = (next + 1) % lines.size();
  }
}
BENCHMARK(BM_ParseVariedLines);

void BM_SplitFields(benchmark::State& state) {
  ortava::LineFields fields;
  for (auto _ : state) {
    // The 8 matches the number of fields in the typical line.
    ortava::SplitFields(kTypicalLine, fields, 8);
    benchmark::DoNotOptimize(fields.count());
  }
}
BENCHMARK(BM_SplitFields);

void BM_ParseRealNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ortava::ParseRealNumber("19.85593"));
}
BENCHMARK(BM_ParseRealNumber);

// Beyond the exact case: 25 significant digits go to the library conversion.
void BM_ParseRealNumberLong(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ortava::ParseRealNumber("19.85593123456789012345678"));
}
BENCHMARK(BM_ParseRealNumberLong);

constexpr int kFileLines = 100000;

// A file of typical lines with CR LF line ends, held in memory.
std::string TypicalFile() {
  std::string bytes;
  for (int i = 0; i < kFileLines; ++i) bytes += std::string(kTypicalLine) + "\r\n";
  return bytes;
}

void BM_ReadLines(benchmark::State& state) {
  // Built once before the loop, so the time excludes it; the streams read straight from this
  // buffer, which must outlive them.
  std::string bytes = TypicalFile();
  for (auto _ : state) {
    // Each pass needs a new stream because the last one was read to its end; opening and closing
    // it are part of the measured time.
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    ortava::TextLineReader reader(file);
    do {
      benchmark::DoNotOptimize(reader.ReadTextLine().size());
    } while (!reader.AtEndOfText());
    (void)std::fclose(file);  // only read
  }
  // A line is 42 characters plus CR LF, 44 bytes, so one iteration counts 4,400,000 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * kFileLines);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

// Differs from BM_ReadLines only in parsing each line, so the difference of their times is roughly
// the cost of parsing.
void BM_ReadAndParseFile(benchmark::State& state) {
  std::string bytes = TypicalFile();
  ortava::CoordinateRecord record;
  for (auto _ : state) {
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    ortava::TextLineReader reader(file);
    do {
      benchmark::DoNotOptimize(ortava::ParseCoordinateLine(reader.ReadTextLine(), true, record));
    } while (!reader.AtEndOfText());
    (void)std::fclose(file);  // only read
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * kFileLines);
}
BENCHMARK(BM_ReadAndParseFile)->Unit(benchmark::kMillisecond);

}  // namespace
