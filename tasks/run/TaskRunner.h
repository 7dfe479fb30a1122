// The whole computation: model check, load, data test, the three tasks, final notice.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "tasks/records/InputForm.h"
#include "tasks/run/ModelLoading.h"
#include "tasks/run/RunnerServices.h"
#include "tasks/run/ThreadCount.h"

namespace ortava {

class CommitThread;
class PipelineThreads;
class ReplacedFiles;

// The folder and frame of the latest compute press.
struct ComputationSettings {
  std::filesystem::path folder;
  FrameOption frame = FrameOption::Etrf89PL;
  // The model file to use instead of the folder's (the batch program's --model).
  std::optional<std::filesystem::path> model = std::nullopt;
  // The threads that compute the lines; the results do not depend on them.
  std::size_t threads = DefaultThreadCount();
  // The grid that the run loads the model into, instead of the program's one:
  // runs on several threads at once each need their own (the library's callers).
  GeoidGrid* grid = nullptr;
  // Result lines end in LF instead of the result files' CR LF (the batch program's --lf).
  bool lfLineEnds = false;
  // The form of the input records (the batch program's --coordinates and --spreadsheet).
  InputForm form = {};
  // The model already in `grid`, loaded by the caller from `model` (the
  // library's Model): the run computes from those values without reading the
  // file again, and no result may replace the file they were loaded from,
  // nor what `model` names when the run starts.
  const LoadedModel* loadedModel = nullptr;
  // Further files that no result of the run may replace, as their names lead
  // when the run starts: the inputs of the caller's other runs (a cluster's
  // other files).
  std::vector<std::filesystem::path> protectedInputs = {};
  // The pipeline's threads, kept by the caller across its runs (the batch
  // program's run over several folders) and made for `threads`; without
  // them each run starts its own.
  PipelineThreads* pipeline = nullptr;
  // Where the run's commits let go of the old results they replaced, kept
  // by the caller across its runs as `pipeline` is; without it each run
  // frees them on a thread of its own, and waits for that at its end.
  ReplacedFiles* replacedFiles = nullptr;
  // Where each result is committed while the next task computes, the
  // notices of that task held until the commit is told (the batch
  // program's); without it each task's commit is waited for.
  CommitThread* commits = nullptr;
};

// How a run ended (the windows ignore it; the batch program turns it into its exit status).
enum class RunEnd {
  Completed,            // every task that ran finished without a file-system fault
  CompletedWithFaults,  // a file-system fault was reported; the other tasks still ran
  NoTaskRan,            // the data test passed, but no task was ticked whose input exists
  ModelMissing,         // "*** Brak pliku: tellumap_2008Z.bin"
  ModelRefused,         // the model file is short or unreadable
  NoInputData,          // "*** Brak zbioru danych "
  // Standard output, where a stream's result lines went, was closed by its
  // reader (a pipeline's filter that had read enough): the run ended there,
  // quietly, without its final notice; no other fault was met.
  ResultReaderGone,
};

RunEnd TaskRunner(const ComputationSettings& settings, RunnerServices& services);

// The model file that a run with these settings uses, when it exists.
std::optional<std::filesystem::path> FindModel(const ComputationSettings& settings);

// The name that stands for standard input or output in a StreamTask.
inline constexpr std::string_view kStandardStream = "-";

// One task from any input file to any result file, or from standard input to
// standard output, with the run's model check, load, notices and result lines.
struct StreamTask {
  int task = 1;
  std::filesystem::path input, result;  // or kStandardStream
};

RunEnd StreamTaskRunner(const ComputationSettings& settings, const StreamTask& stream,
                        RunnerServices& services);

// The model check and load of a run alone, for computing single points (and
// PROJ, for plane coordinates): the grid, or nothing when the run ends there
// (how in `end`; already reported).
const GeoidGrid* LoadModelForPoints(const ComputationSettings& settings, RunnerServices& services,
                                    RunEnd& end);

}  // namespace ortava
