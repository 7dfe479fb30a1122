// How many records of an input file the double computation leaves to the
// exact one: the fall-back rate that bench/targets prints.
//
// Usage: fallback-rate MODEL INPUT TASK FRAME
// Prints the kernel (ORTAVA_KERNEL chooses it as in the programs), the
// computed records, how many of them fell back and their share.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "core/double/DoubleKernel.h"
#include "tasks/records/TextLineReader.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/TaskDefinitions.h"

int main(int argc, char** argv) {
  using namespace ortava;
  if (argc != 5) {
    std::cerr << "usage: fallback-rate MODEL INPUT TASK FRAME\n";
    return 2;
  }
  GeoidGrid grid;
  const std::optional<FrameOption> frame = FrameOptionFromNumber(std::atoi(argv[4]));
  const int task = std::atoi(argv[3]);
  std::FILE* input = std::fopen(argv[2], "rb");
  if (!frame || task < 1 || task > 3 || input == nullptr || !grid.LoadModel(argv[1], [] {}).complete()) {
    std::cerr << "fallback-rate: cannot read the model or the input\n";
    return 1;
  }
  const DoubleKernel kernel = ChosenDoubleKernel().value_or(DoubleKernel::Scalar);
  const TaskComputation computation{kTasks[static_cast<std::size_t>(task - 1)], grid, *frame,
                                    FrameLabel(*frame)};
  TextLineReader reader(input);
  std::vector<ParsedLine> parsed(FrameLanes::kCount);
  std::vector<CoordinateRecord> records(FrameLanes::kCount);
  std::vector<FilteredValue> filtered(FrameLanes::kCount);
  FormScratch scratch;
  std::uint64_t computed = 0, fellBack = 0;
  while (!reader.AtEndOfText()) {
    std::size_t count = 0;
    for (; count < FrameLanes::kCount && !reader.AtEndOfText(); ++count)
      ParseRecordLine(computation, reader.ReadTextLine(), records[count], scratch, parsed[count]);
    FilterRecords(computation, kernel, std::span(parsed.data(), count), records, filtered);
    for (std::size_t i = 0; i < count; ++i) {
      if (parsed[i].outcome != LineOutcome::Record || !HeightAnomalyOf(computation, parsed[i])) continue;
      ++computed;
      fellBack += !filtered[i].digits;
    }
  }
  (void)std::fclose(input);  // read only
  std::cout << DoubleKernelName(kernel) << ' ' << computed << ' ' << fellBack << ' '
            << (computed ? double(fellBack) / double(computed) : 0.0) << '\n';
  return 0;
}
