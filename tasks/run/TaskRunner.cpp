#include "tasks/run/TaskRunner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/GeoidGrid.h"
#include "core/SystemError.h"
#include "tasks/records/InputChunk.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/ChunkPipeline.h"
#include "tasks/run/DataFileLookup.h"
#include "tasks/run/FileIdentity.h"
#include "tasks/run/FileMessages.h"
#include "tasks/run/ModelLoading.h"
#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/ResultFile.h"
#include "tasks/run/SlipWarnings.h"
#include "tasks/run/TaskDefinitions.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;

// The one grid of the program, allocated at the first run and reloaded by
// each; or the caller's own (see ComputationSettings::grid).
GeoidGrid& RunGrid(const ComputationSettings& settings) {
  if (settings.grid) return *settings.grid;
  static GeoidGrid grid;
  return grid;
}

// The files that no result may replace: the model and the inputs in the folder.
void ProtectInput(const fs::path& input, ProtectedFiles& data) {
  if (std::optional<FileIdentity> identity = IdentityOf(input)) data.Add(FileRole::Input, *identity);
}

ProtectedFiles ProtectModel(const fs::path& model) {
  ProtectedFiles data;
  if (std::optional<FileIdentity> identity = IdentityOf(model)) data.Add(FileRole::Model, *identity);
  return data;
}

struct FileCloser {
  // An input is only read, so a failing close loses nothing.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The open files of a task that runs.
struct TaskRun {
  const TaskDefinition* task = nullptr;
  fs::path inputPath;
  fs::path resultPath;
  std::unique_ptr<std::FILE, FileCloser> input;
  std::uint64_t inputSize = 0;
  ResultFile result;

  bool runs() const { return result.isOpen(); }
};

// Opens the task's input and creates its new result; a failure or a result
// that is one of the data files is reported and leaves the task out, its old
// result untouched.
bool OpenTask(TaskRun& run, const ProtectedFiles& data, RunnerServices& services) {
  const bool toStandardOutput = run.resultPath == kStandardStream;
  std::optional<FileRole> clash = toStandardOutput ? std::nullopt : data.RoleAt(run.resultPath);
  if (clash) {
    services.ShowInformation(ResultClash(run.resultPath, *clash));
    return false;
  }
  run.input.reset(run.inputPath == kStandardStream ? stdin : std::fopen(run.inputPath.c_str(), "rb"));
  if (!run.input) {
    std::error_code error = SystemError();
    services.FileFault(run.inputPath, error);
    services.ShowInformation(CannotRead(run.inputPath, error));
    return false;
  }
  struct stat status {};
  if (::fstat(fileno(run.input.get()), &status) == 0) run.inputSize = std::uint64_t(status.st_size);

  if (toStandardOutput) {
    run.result.Borrow(STDOUT_FILENO);
  } else if (std::error_code error = run.result.Create(run.resultPath)) {
    run.input.reset();
    services.FileFault(run.resultPath, error);
    services.ShowInformation(CannotCreate(run.resultPath, error));
    return false;
  }
  services.MarkResultPanel(run.task->number);
  return true;
}

// Calls TaskProgress about every half per cent of the input, and never more
// often than every 64 KiB read.
class ProgressReporter {
 public:
  ProgressReporter(RunnerServices& services, int task, std::uint64_t total)
      : services_(services),
        task_(task),
        total_(total),
        step_(std::max<std::uint64_t>(total / 200, 64 * 1024)) {
    services_.TaskProgress(task_, 0, total_);
  }
  void Update(std::uint64_t read) {
    if (read >= next_) Report(read);
  }
  void Report(std::uint64_t read) {
    services_.TaskProgress(task_, read, total_);
    next_ = read + step_;
  }

 private:
  RunnerServices& services_;
  int task_;
  std::uint64_t total_;
  std::uint64_t step_;
  std::uint64_t next_ = step_;  // the start is reported at construction
};

// The result file as the place where the writer of the chunks puts their result lines.
// With LF line ends, the CR of every line end is left out: the lines
// themselves hold no CR (the reader drops them), so every CR is a line end's.
class ResultSink : public TextSink {
 public:
  ResultSink(ResultFile& file, bool lfLineEnds) : file_(file), lfLineEnds_(lfLineEnds) {}
  std::error_code Write(std::string_view text) override {
    if (!lfLineEnds_) return file_.Append(text);
    for (std::size_t at = 0; at < text.size();) {
      std::size_t cr = text.find('\r', at);
      if (cr == std::string_view::npos) cr = text.size();
      if (std::error_code error = file_.Append(text.substr(at, cr - at))) return error;
      at = cr + 1;
    }
    return {};
  }

 private:
  ResultFile& file_;
  bool lfLineEnds_;
};

// A further output as the place of its listener's rows; it keeps its own failures.
class OutputSink : public TextSink {
 public:
  explicit OutputSink(RecordOutput& output) : output_(output) {}
  std::error_code Write(std::string_view text) override {
    output_.Write(text);
    return {};
  }

 private:
  RecordOutput& output_;
};

enum class TaskEnd { Completed, FaultReported, ResultReaderGone };

// Runs the task and closes its files; the new result replaces the old one
// only when the whole input was read and every line written. A result on
// standard output whose reader went away ends the task without a word, when
// nothing else failed.
TaskEnd RunTask(TaskRun& run, const ComputationSettings& settings, std::string_view label,
                RunnerServices& services, std::vector<TaskSlips>& slips) {
  services.ShowNotice(run.inputPath.string() + "->" + run.resultPath.string());
  std::string readAhead;
  const TextEncoding encoding = DetectInputEncoding(run.input.get(), readAhead);
  InputChunkReader input(run.input.get(), std::move(readAhead));
  TaskComputation computation{*run.task, RunGrid(settings), settings.frame, label, encoding, settings.form};

  ResultSink result(run.result, settings.lfLineEnds);
  std::vector<TextSink*> sinks{&result};
  std::vector<const RecordListener*> listeners;
  std::vector<OutputSink> outputs;
  SlipCounter slipCounter;
  std::vector<RecordOutput*> recordOutputs = services.RecordOutputs();
  recordOutputs.push_back(&slipCounter);
  outputs.reserve(recordOutputs.size());
  for (RecordOutput* output : recordOutputs) {
    listeners.push_back(&output->ListenerFor(computation));
    sinks.push_back(&outputs.emplace_back(*output));
  }

  ProgressReporter progress(services, run.task->number, run.inputSize);
  PipelineEnd end = RunChunkPipeline(input, computation, listeners, sinks, settings.threads,
                                     [&progress](std::uint64_t read) { progress.Update(read); });
  progress.Report(input.bytesRead());  // the end, also when it was not due

  std::error_code readError = input.error();
  std::error_code writeError = end.writeError;
  if (readError || writeError) {
    run.result.Abandon();
  } else {
    writeError = run.result.Commit();
  }
  run.input.reset();

  const bool readerGone =
      !readError && writeError == std::errc::broken_pipe && run.resultPath == kStandardStream;
  if (readError) {
    services.FileFault(run.inputPath, readError);
    services.ShowInformation(CannotRead(run.inputPath, readError));
  }
  if (writeError && !readerGone) {
    services.FileFault(run.resultPath, writeError);
    services.ShowInformation(WriteFailed(run.resultPath, writeError));
  }
  services.TaskFinished({run.task->number, run.inputPath, run.resultPath, end.counts,
                         !readError && !writeError, slipCounter.counts(), encoding});
  if (slipCounter.counts().any()) slips.push_back({run.inputPath.string(), slipCounter.counts()});
  if (readerGone) return TaskEnd::ResultReaderGone;
  return readError || writeError ? TaskEnd::FaultReported : TaskEnd::Completed;
}

// The final notice, and the notice of the records to look at when there are any.
void EndNotices(const std::vector<TaskSlips>& slips, RunnerServices& services) {
  services.ShowNotice(" koniec obliczeń ");
  if (!slips.empty()) services.ShowSlipNotice(SlipNotice(slips));
}

bool Exists(const fs::path& folder, std::string_view name) {
  return FindFileIgnoringCase(folder, name).has_value();
}

// The model check and load that begin every run: the model file, or nothing
// when the run ends there (reported; how in `end`).
std::optional<fs::path> CheckAndLoadModel(const ComputationSettings& settings, RunnerServices& services,
                                          RunEnd& end) {
  std::optional<fs::path> model = FindModel(settings);
  if (!model) {
    services.ShowInformation(ModelMissingText());
    end = RunEnd::ModelMissing;
    return std::nullopt;
  }
  // Without a gauge to move, the file is mapped rather than read value by value.
  std::function<void()> step;
  if (services.ShowsLoadProgress()) step = [&services] { services.StepProgress(); };
  if (std::optional<ModelRefusal> refusal = LoadCheckedModel(RunGrid(settings), *model, step)) {
    services.ShowInformation(refusal->text);
    end = RunEnd::ModelRefused;
    return std::nullopt;
  }
  services.CloseLoadingWindow();
  return model;
}

// The input of each task in the folder, when it is there.
using FolderInputs = std::array<std::optional<fs::path>, kTasks.size()>;

FolderInputs FindInputs(const fs::path& folder) {
  FolderInputs inputs;
  for (std::size_t k = 0; k < kTasks.size(); ++k)
    inputs[k] = FindFileIgnoringCase(folder, kTasks[k].inputName);
  return inputs;
}

// The data test: an input of a task, or both of the two further names, which
// count as data of the folder although no task reads them (the run then goes
// on, even when no task can run).
bool HoldsInputData(const fs::path& folder, const FolderInputs& inputs) {
  return std::ranges::any_of(inputs, [](const auto& input) { return input.has_value(); }) ||
         (Exists(folder, kGpsHeightsName) && Exists(folder, kGrsCoordinatesName));
}

// Opens each task whose input is there and which is ticked; false when a
// fault was reported for one of them.
bool OpenFolderTasks(const fs::path& folder, const FolderInputs& inputs, const ProtectedFiles& data,
                     RunnerServices& services, std::array<TaskRun, kTasks.size()>& runs) {
  bool allOpened = true;
  for (std::size_t k = 0; k < kTasks.size(); ++k) {
    const TaskDefinition& task = kTasks[k];
    if (!inputs[k] || !services.IsTaskEnabled(task.number)) continue;
    TaskRun& run = runs[k];
    run.task = &task;
    run.inputPath = *inputs[k];
    // An existing result under another letter case keeps its name.
    run.resultPath = FindFileIgnoringCase(folder, task.resultName).value_or(folder / task.resultName);
    if (!OpenTask(run, data, services)) allOpened = false;
  }
  return allOpened;
}

}  // namespace

std::optional<fs::path> FindModel(const ComputationSettings& settings) {
  if (!settings.model) return FindFileIgnoringCase(settings.folder, kModelFileName);
  std::error_code error;
  if (!fs::is_regular_file(*settings.model, error)) return std::nullopt;
  return settings.model;
}

RunEnd TaskRunner(const ComputationSettings& settings, RunnerServices& services) {
  const fs::path& folder = settings.folder;

  RunEnd end;
  std::optional<fs::path> model = CheckAndLoadModel(settings, services, end);
  if (!model) return end;

  const FolderInputs inputs = FindInputs(folder);
  if (!HoldsInputData(folder, inputs)) {
    services.ShowInformation("*** Brak zbioru danych ");
    return RunEnd::NoInputData;
  }

  ProtectedFiles data = ProtectModel(*model);
  for (const std::optional<fs::path>& input : inputs) {
    if (input) ProtectInput(*input, data);
  }
  std::array<TaskRun, kTasks.size()> runs;
  bool faultReported = !OpenFolderTasks(folder, inputs, data, services, runs);

  std::string_view label = FrameLabel(settings.frame);
  bool anyTaskRan = false;
  std::vector<TaskSlips> slips;
  for (TaskRun& run : runs) {
    if (!run.runs()) continue;
    anyTaskRan = true;
    if (RunTask(run, settings, label, services, slips) != TaskEnd::Completed) faultReported = true;
  }

  EndNotices(slips, services);
  if (faultReported) return RunEnd::CompletedWithFaults;
  return anyTaskRan ? RunEnd::Completed : RunEnd::NoTaskRan;
}

RunEnd StreamTaskRunner(const ComputationSettings& settings, const StreamTask& stream,
                        RunnerServices& services) {
  RunEnd modelEnd;
  std::optional<fs::path> model = CheckAndLoadModel(settings, services, modelEnd);
  if (!model) return modelEnd;

  ProtectedFiles data = ProtectModel(*model);
  if (stream.input != kStandardStream) ProtectInput(stream.input, data);
  TaskRun run;
  run.task = &kTasks.at(std::size_t(stream.task - 1));
  run.inputPath = stream.input;
  run.resultPath = stream.result;
  std::vector<TaskSlips> slips;
  if (!OpenTask(run, data, services)) {
    EndNotices(slips, services);
    return RunEnd::CompletedWithFaults;
  }
  const TaskEnd end = RunTask(run, settings, FrameLabel(settings.frame), services, slips);
  if (end == TaskEnd::ResultReaderGone) return RunEnd::ResultReaderGone;
  EndNotices(slips, services);
  return end == TaskEnd::Completed ? RunEnd::Completed : RunEnd::CompletedWithFaults;
}

const GeoidGrid* LoadModelForPoints(const ComputationSettings& settings, RunnerServices& services,
                                    RunEnd& end) {
  if (!CheckAndLoadModel(settings, services, end)) return nullptr;
  return &RunGrid(settings);
}

}  // namespace ortava
