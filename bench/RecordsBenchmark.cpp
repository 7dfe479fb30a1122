// Speed of reading input coordinate files: one typical line parsed, and whole
// files of 100,000 lines read from memory, with and without parsing.
#include <cstdio>
#include <string>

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
