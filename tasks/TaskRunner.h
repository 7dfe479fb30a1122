// The whole computation: model check, load, data test, the three tasks, final notice.
#pragma once

#include <filesystem>

#include "FrameAdjustment.h"
#include "RunnerServices.h"

namespace ortava {

// The folder and frame of the latest compute press.
struct ComputationSettings {
  std::filesystem::path folder;
  FrameOption frame = FrameOption::Etrf89PL;
};

// How a run ended (the windows ignore it; the batch program turns it into its exit status).
enum class RunEnd {
  Completed,            // every task that ran finished without a file-system fault
  CompletedWithFaults,  // a file-system fault was reported; the other tasks still ran
  NoTaskRan,            // the data test passed, but no task was ticked whose input exists
  ModelMissing,         // "*** Brak pliku: tellumap_2008Z.bin"
  ModelRefused,         // the model file is short or unreadable
  NoInputData,          // "*** Brak zbioru danych "
};

RunEnd TaskRunner(const ComputationSettings& settings, RunnerServices& services);

}  // namespace ortava
