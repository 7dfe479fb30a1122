#include "tasks/run/TaskRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/GeoidGrid.h"
#include "core/SystemError.h"
#include "tasks/records/InputChunk.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/ChunkPipeline.h"
#include "tasks/run/CommitThread.h"
#include "tasks/run/DataFileLookup.h"
#include "tasks/run/FileIdentity.h"
#include "tasks/run/FileMessages.h"
#include "tasks/run/FileReason.h"
#include "tasks/run/InputStream.h"
#include "tasks/run/ModelLoading.h"
#include "tasks/run/PlaneProjection.h"
#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/ReplacedFiles.h"
#include "tasks/run/ResultFile.h"
#include "tasks/run/SlipWarnings.h"
#include "tasks/run/StandardDescriptors.h"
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

// The open files of a task that runs.
struct TaskRun {
  const TaskDefinition* task = nullptr;
  fs::path inputPath;
  fs::path resultPath;
  std::unique_ptr<InputStream> input;
  ResultFile result;
  std::optional<ByteDigest> resultDigest;

  bool runs() const { return result.isOpen(); }
};

// A file fault of a task, told to the services and shown.
void ReportFault(RunnerServices& services, const fs::path& path, const std::error_code& error,
                 std::string (*message)(const fs::path&, const std::error_code&)) {
  services.FileFault(path, error);
  services.ShowInformation(message(path, error));
}

// Opens the task's input, once, and protects it from every result; a
// failure is reported and leaves the task out. A FIFO waits for its writer.
bool OpenInput(TaskRun& run, ProtectedFiles& files, RunnerServices& services) {
  std::error_code error;
  if (run.inputPath != kStandardStream) {
    int descriptor = ::open(run.inputPath.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
      error = SystemError();
    } else {
      run.input = std::make_unique<InputStream>(descriptor, false);
    }
  } else if (StandardDescriptorWasClosed(STDIN_FILENO)) {
    error = MakeErrorCode(FileReason::StreamClosed);
  } else {
    run.input = std::make_unique<InputStream>(STDIN_FILENO, true);
  }
  if (run.input && !run.input->file()) throw std::bad_alloc();
  // A folder opens for reading but gives no bytes: told before any line is counted.
  if (run.input && S_ISDIR(run.input->status().st_mode))
    error = std::make_error_code(std::errc::is_a_directory);
  if (error) {
    run.input.reset();
    ReportFault(services, run.inputPath, error, CannotRead);
    return false;
  }
  if (CanBeOverwritten(run.input->status())) files.Add(FileRole::Input, IdentityOf(run.input->status()));
  if (services.WantsDigests()) run.input->TakeDigest();
  return true;
}

// Creates the task's new result, unless it would replace a file of the run;
// a failure or a refusal is reported and leaves the task out, its old result
// untouched. The result is then protected from the other files of the run.
bool OpenResult(TaskRun& run, ProtectedFiles& files, RunnerServices& services) {
  std::error_code error;
  if (run.resultPath != kStandardStream) {
    error = run.result.Create(run.resultPath);
  } else if (StandardDescriptorWasClosed(STDOUT_FILENO)) {
    error = MakeErrorCode(FileReason::StreamClosed);
  } else {
    run.result.Borrow(STDOUT_FILENO);
  }
  if (error) {
    ReportFault(services, run.resultPath, error, CannotCreate);
    return false;
  }
  if (std::optional<FileRole> clash = files.RoleAt(run.result.destination())) {
    run.result.Abandon();
    services.ShowInformation(ResultClash(run.resultPath, *clash));
    return false;
  }
  files.Add(FileRole::Result, run.result.destination());
  if (services.WantsDigests()) run.resultDigest.emplace();
  services.MarkResultPanel(run.task->number);
  return true;
}

// What a task tells while it computes: its notice and its progress.
class TaskNotices {
 public:
  virtual ~TaskNotices() = default;
  virtual void Notice(const std::string& text) = 0;
  virtual void Progress(int task, std::uint64_t read, std::uint64_t total) = 0;
};

// Calls TaskProgress about every half per cent of the input, and never more
// often than every 64 KiB read.
class ProgressReporter {
 public:
  ProgressReporter(TaskNotices& notices, int task, std::uint64_t total)
      : notices_(notices),
        task_(task),
        total_(total),
        step_(std::max<std::uint64_t>(total / 200, 64 * 1024)) {
    notices_.Progress(task_, 0, total_);
  }
  void Update(std::uint64_t read) {
    if (read >= next_) Report(read);
  }
  void Report(std::uint64_t read) {
    notices_.Progress(task_, read, total_);
    next_ = read + step_;
  }

 private:
  TaskNotices& notices_;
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
  ResultSink(ResultFile& file, bool lfLineEnds, std::optional<ByteDigest>& digest)
      : file_(file), lfLineEnds_(lfLineEnds), digest_(digest) {
    file_.LeaveWriteBackToCaller();  // the pipeline's computing threads start it
  }
  std::error_code Write(std::string_view text) override {
    if (!lfLineEnds_) return Append(text);
    for (std::size_t at = 0; at < text.size();) {
      std::size_t cr = text.find('\r', at);
      if (cr == std::string_view::npos) cr = text.size();
      if (std::error_code error = Append(text.substr(at, cr - at))) return error;
      at = cr + 1;
    }
    return {};
  }
  // With CR LF line ends, the lines of several chunks at once straight from where they lie.
  std::error_code Write(std::span<const std::string_view> texts, std::size_t& whole) override {
    if (lfLineEnds_) return TextSink::Write(texts, whole);
    if (digest_) {
      for (std::string_view text : texts) digest_->Update(text);
    }
    return file_.Append(texts, whole);
  }
  std::size_t GatheredBytes() const override { return lfLineEnds_ ? 0 : ResultFile::kGatheredBytes; }
  void StartWriteBack() override { file_.StartWriteBack(); }

 private:
  // The bytes as they go into the file, for its digest.
  std::error_code Append(std::string_view bytes) {
    if (digest_) digest_->Update(bytes);
    return file_.Append(bytes);
  }

  ResultFile& file_;
  bool lfLineEnds_;
  std::optional<ByteDigest>& digest_;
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

// The threads that a task uses: the pipeline's, and the one that frees the old results.
struct RunThreads {
  PipelineThreads& pipeline;
  ReplacedFiles& replaced;
};

// The start of a spreadsheet's input in which its separator is looked for: its first lines.
constexpr std::size_t kSeparatorSampleBytes = 16 * 1024;

// A task whose lines are all computed and written, its input closed: what is
// left is its result's commit and telling what became of the task.
struct ComputedTask {
  TaskRun* run = nullptr;
  FinishedTask finished;  // but whether the result was replaced, and its digest
  std::error_code readError, writeError;
};

// Computes the task's lines into its new result.
ComputedTask ComputeTask(TaskRun& run, const ComputationSettings& settings, PipelineThreads& pipeline,
                         std::string_view label, const std::vector<RecordOutput*>& reserved,
                         TaskNotices& notices, bool digests) {
  notices.Notice(run.inputPath.string() + "->" + run.resultPath.string());
  std::string readAhead;
  SkipByteOrderMark(run.input->file(), readAhead);
  TaskComputation computation{*run.task, RunGrid(settings), settings.frame, label, settings.form};
  if (settings.form.spreadsheet) {
    ReadAhead(run.input->file(), readAhead, kSeparatorSampleBytes);
    computation.form.separator = FindSpreadsheetSeparator(readAhead);
  }
  InputChunkReader input(run.input->file(), std::move(readAhead));
  if (settings.form.spreadsheet) input.JoinQuotedLineBreaks(computation.form.separator);

  ResultSink result(run.result, settings.lfLineEnds, run.resultDigest);
  std::vector<TextSink*> sinks{&result};
  std::vector<const RecordListener*> listeners;
  std::vector<OutputSink> outputs;
  SlipCounter slipCounter;
  std::vector<RecordOutput*> recordOutputs = reserved;
  recordOutputs.push_back(&slipCounter);
  outputs.reserve(recordOutputs.size());
  for (RecordOutput* output : recordOutputs) {
    listeners.push_back(&output->ListenerFor(computation));
    sinks.push_back(&outputs.emplace_back(*output));
  }

  const struct stat& status = run.input->status();
  ProgressReporter progress(notices, run.task->number,
                            S_ISREG(status.st_mode) ? std::uint64_t(status.st_size) : 0);
  PipelineEnd end = pipeline.Run(input, computation, listeners, sinks,
                                 [&progress](std::uint64_t read) { progress.Update(read); });
  progress.Report(input.bytesRead());  // the end, also when it was not due

  ComputedTask computed{&run,
                        {run.task->number, run.inputPath, run.resultPath, end.counts, false,
                         slipCounter.counts(end.counts), slipCounter.encoding()},
                        input.error(),
                        end.writeError};
  if (settings.form.spreadsheet) computed.finished.separator = computation.form.separator;
  if (digests) computed.finished.inputDigest = run.input->Digest();
  run.input.reset();
  return computed;
}

// Tells what became of a task whose commit ended (or that was cut short).
// A result on standard output whose reader went away ends the task without
// a word, when nothing else failed.
TaskEnd TellTask(ComputedTask& computed, RunnerServices& services, std::vector<TaskSlips>& slips) {
  TaskRun& run = *computed.run;
  const std::error_code& readError = computed.readError;
  const std::error_code& writeError = computed.writeError;
  FinishedTask& finished = computed.finished;
  finished.replaced = !readError && !writeError;
  if (finished.replaced && run.resultDigest) finished.resultDigest = run.resultDigest->Finish();

  const bool readerGone =
      !readError && writeError == std::errc::broken_pipe && run.resultPath == kStandardStream;
  if (readError) ReportFault(services, run.inputPath, readError, CannotRead);
  if (writeError && !readerGone) ReportFault(services, run.resultPath, writeError, WriteFailed);
  services.TaskFinished(finished);
  if (finished.slips.any()) slips.push_back({run.inputPath.string(), finished.slips});
  if (readerGone) return TaskEnd::ResultReaderGone;
  return finished.replaced ? TaskEnd::Completed : TaskEnd::FaultReported;
}

// The tasks of a run one after another, each closing its files; a new
// result replaces the old one only when the whole input was read and every
// line written. With a commit thread, a task's result is committed there
// while the next task computes; what that task tells meanwhile (its notice,
// its progress) is held until the commit ended and the task before was
// told, so that every message comes in the order of the tasks, as when each
// commit is waited for.
class TaskSequence : public TaskNotices {
 public:
  TaskSequence(const ComputationSettings& settings, RunThreads threads, std::string_view label,
               const std::vector<RecordOutput*>& reserved, RunnerServices& services,
               std::vector<TaskSlips>& slips)
      : settings_(settings),
        threads_(threads),
        label_(label),
        reserved_(reserved),
        services_(services),
        slips_(slips),
        digests_(services.WantsDigests()) {}
  // Every task is told by Finish, which the caller calls; on the way out
  // of an exception, the commit under way is waited for here.
  ~TaskSequence() override {
    if (before_ && settings_.commits) settings_.commits->Wait();
  }
  TaskSequence(const TaskSequence&) = delete;
  TaskSequence& operator=(const TaskSequence&) = delete;

  void Run(TaskRun& run) {
    ComputedTask computed{};
    try {
      computed = ComputeTask(run, settings_, threads_.pipeline, label_, reserved_, *this, digests_);
    } catch (...) {
      TellTheTaskBefore(true);  // what it and this task told comes before the failure
      throw;
    }
    TellTheTaskBefore(true);
    if (computed.readError || computed.writeError) {
      run.result.Abandon();
      Tell(computed);
    } else if (settings_.commits) {
      settings_.commits->Start(run.result, threads_.replaced);
      before_ = std::move(computed);
    } else {
      computed.writeError = run.result.Commit(&threads_.replaced);
      Tell(computed);
    }
  }
  // Tells the last task, once its commit ended.
  void Finish() { TellTheTaskBefore(true); }

  // Whether every task told so far completed, and whether one ended because
  // the reader of standard output went away.
  bool allCompleted() const { return allCompleted_; }
  bool readerGone() const { return readerGone_; }

  void Notice(const std::string& text) override {
    TellTheTaskBefore(false);
    if (before_) {
      held_.emplace_back([this, text] { services_.ShowNotice(text); });
    } else {
      services_.ShowNotice(text);
    }
  }
  void Progress(int task, std::uint64_t read, std::uint64_t total) override {
    TellTheTaskBefore(false);
    if (before_) {
      held_.emplace_back([this, task, read, total] { services_.TaskProgress(task, read, total); });
    } else {
      services_.TaskProgress(task, read, total);
    }
  }

 private:
  // Once the commit of the task before ended (`wait`: waited for), tells
  // that task, then what was held meanwhile.
  void TellTheTaskBefore(bool wait) {
    if (!before_ || (!wait && !settings_.commits->ended())) return;
    before_->writeError = settings_.commits->Wait();
    ComputedTask told = std::move(*before_);
    before_.reset();
    Tell(told);
    std::vector<std::function<void()>> held = std::move(held_);
    held_.clear();
    for (const std::function<void()>& call : held) call();
  }
  void Tell(ComputedTask& computed) {
    const TaskEnd end = TellTask(computed, services_, slips_);
    if (end != TaskEnd::Completed) allCompleted_ = false;
    if (end == TaskEnd::ResultReaderGone) readerGone_ = true;
  }

  const ComputationSettings& settings_;
  RunThreads threads_;
  std::string_view label_;
  const std::vector<RecordOutput*>& reserved_;
  RunnerServices& services_;
  std::vector<TaskSlips>& slips_;
  bool digests_;
  std::optional<ComputedTask> before_;  // its result being committed
  std::vector<std::function<void()>> held_;
  bool allCompleted_ = true;
  bool readerGone_ = false;
};

// The further outputs whose files were reserved, before the first task; one
// that was refused is told and gets no rows. False when one was refused.
bool ReserveOutputs(ProtectedFiles& files, RunnerServices& services, std::vector<RecordOutput*>& reserved) {
  bool allReserved = true;
  for (RecordOutput* output : services.RecordOutputs()) {
    if (std::optional<std::string> refusal = output->Reserve(files)) {
      services.ShowInformation(*refusal);
      allReserved = false;
    } else {
      reserved.push_back(output);
    }
  }
  return allReserved;
}

// Whether the run's records can be read: PROJ, for plane coordinates, is
// loaded before any task starts; when it cannot be, that is told, and the
// tasks that need it are left out with their results as they were.
bool RecordsCanBeRead(const ComputationSettings& settings, RunnerServices& services) {
  if (!NeedsProj(settings.form)) return true;
  std::optional<std::string> failure = LoadProj();
  if (failure) services.ShowInformation(*failure);
  return !failure;
}

// The caller's threads, or else threads of the run's own.
class ThreadsOfTheRun {
 public:
  explicit ThreadsOfTheRun(const ComputationSettings& settings)
      : pipeline_(settings.pipeline ? *settings.pipeline : ownPipeline_.emplace(settings.threads)),
        replaced_(settings.replacedFiles ? *settings.replacedFiles : ownReplaced_.emplace()) {}
  RunThreads get() { return {pipeline_, replaced_}; }

 private:
  std::optional<PipelineThreads> ownPipeline_;
  std::optional<ReplacedFiles> ownReplaced_;
  PipelineThreads& pipeline_;
  ReplacedFiles& replaced_;
};

// The final notice, and the notice of the records to look at when there are any.
void EndNotices(const std::vector<TaskSlips>& slips, RunnerServices& services) {
  services.ShowNotice(" koniec obliczeń ");
  if (!slips.empty()) services.ShowSlipNotice(SlipNotice(slips));
}

bool Exists(const fs::path& folder, std::string_view name) {
  return FindFileIgnoringCase(folder, name).has_value();
}

// The model check and load that begin every run: the model file, or nothing
// when the run ends there (reported; how in `end`). The model is the first
// of the run's protected files.
std::optional<fs::path> CheckAndLoadModel(const ComputationSettings& settings, RunnerServices& services,
                                          ProtectedFiles& files, RunEnd& end) {
  if (settings.loadedModel && settings.model) {
    files.Add(FileRole::Model, settings.loadedModel->identity);
    if (std::optional<FileIdentity> now = IdentityOf(*settings.model)) files.Add(FileRole::Model, *now);
    services.ModelLoaded(*settings.model, settings.loadedModel->digest);
    services.CloseLoadingWindow();
    return settings.model;
  }
  std::optional<fs::path> model = FindModel(settings);
  std::error_code ignored;
  if (!model && settings.model && fs::exists(*settings.model, ignored))
    model = settings.model;  // no regular file: refused below, by its name
  if (!model) {
    services.ShowInformation(ModelMissingText(settings.model));
    end = RunEnd::ModelMissing;
    return std::nullopt;
  }
  // Without a gauge to move, the file is read at once rather than value by value.
  std::function<void()> step;
  if (services.ShowsLoadProgress()) step = [&services] { services.StepProgress(); };
  LoadedModel loaded;
  const bool digest = services.WantsDigests();
  if (std::optional<ModelRefusal> refusal =
          LoadCheckedModel(RunGrid(settings), *model, step, &loaded, digest)) {
    services.ShowInformation(refusal->text);
    end = RunEnd::ModelRefused;
    return std::nullopt;
  }
  files.Add(FileRole::Model, loaded.identity);
  services.ModelLoaded(*model, loaded.digest);
  services.CloseLoadingWindow();
  return model;
}

// The caller's further files, protected as inputs.
void ProtectFurtherInputs(const ComputationSettings& settings, ProtectedFiles& files) {
  for (const fs::path& path : settings.protectedInputs)
    if (std::optional<FileIdentity> identity = IdentityOf(path)) files.Add(FileRole::Input, *identity);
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

// Opens the input and then the result of each task whose input is there and
// which is ticked; false when a fault was reported for one of them. Every
// input of the folder is protected as it stands before the first result is
// created, and each input once more as it is opened.
bool OpenFolderTasks(const fs::path& folder, const FolderInputs& inputs, ProtectedFiles& files,
                     RunnerServices& services, std::array<TaskRun, kTasks.size()>& runs) {
  for (const std::optional<fs::path>& input : inputs) {
    if (!input) continue;
    if (std::optional<FileIdentity> identity = IdentityOf(*input)) files.Add(FileRole::Input, *identity);
  }
  bool allOpened = true;
  for (std::size_t k = 0; k < kTasks.size(); ++k) {
    const TaskDefinition& task = kTasks[k];
    if (!inputs[k] || !services.IsTaskEnabled(task.number)) continue;
    TaskRun& run = runs[k];
    run.task = &task;
    run.inputPath = *inputs[k];
    // An existing result under another letter case keeps its name.
    run.resultPath = FindFileIgnoringCase(folder, task.resultName).value_or(folder / task.resultName);
    if (!OpenInput(run, files, services) || !OpenResult(run, files, services)) {
      run.input.reset();
      allOpened = false;
    }
  }
  return allOpened;
}

// A name of the folder's inputs that is there but is no file says why no
// data was found.
void TellInputsThatAreNoFiles(const fs::path& folder, RunnerServices& services) {
  for (const TaskDefinition& task : kTasks) {
    std::error_code error;
    if (fs::exists(folder / task.inputName, error))
      services.ShowInformation(
          CannotRead(folder / task.inputName, MakeErrorCode(FileReason::NotRegularFile)));
  }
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
  ProtectedFiles files;
  std::optional<fs::path> model = CheckAndLoadModel(settings, services, files, end);
  if (!model) return end;
  ProtectFurtherInputs(settings, files);

  const FolderInputs inputs = FindInputs(folder);
  if (!HoldsInputData(folder, inputs)) {
    TellInputsThatAreNoFiles(folder, services);
    services.ShowInformation("*** Brak zbioru danych ");
    return RunEnd::NoInputData;
  }
  if (!RecordsCanBeRead(settings, services)) return RunEnd::CompletedWithFaults;

  std::array<TaskRun, kTasks.size()> runs;
  bool faultReported = !OpenFolderTasks(folder, inputs, files, services, runs);
  std::vector<RecordOutput*> outputs;
  if (std::ranges::any_of(runs, &TaskRun::runs) && !ReserveOutputs(files, services, outputs))
    faultReported = true;
  services.FilesOpened(files);

  std::string_view label = FrameLabel(settings.frame);
  bool anyTaskRan = false;
  std::vector<TaskSlips> slips;
  ThreadsOfTheRun threads(settings);
  TaskSequence tasks(settings, threads.get(), label, outputs, services, slips);
  for (TaskRun& run : runs) {
    if (!run.runs()) continue;
    anyTaskRan = true;
    tasks.Run(run);
  }
  tasks.Finish();
  if (!tasks.allCompleted()) faultReported = true;

  EndNotices(slips, services);
  if (faultReported) return RunEnd::CompletedWithFaults;
  return anyTaskRan ? RunEnd::Completed : RunEnd::NoTaskRan;
}

RunEnd StreamTaskRunner(const ComputationSettings& settings, const StreamTask& stream,
                        RunnerServices& services) {
  RunEnd modelEnd;
  ProtectedFiles files;
  std::optional<fs::path> model = CheckAndLoadModel(settings, services, files, modelEnd);
  if (!model) return modelEnd;
  ProtectFurtherInputs(settings, files);
  if (!RecordsCanBeRead(settings, services)) return RunEnd::CompletedWithFaults;

  TaskRun run;
  run.task = &kTasks.at(std::size_t(stream.task - 1));
  run.inputPath = stream.input;
  run.resultPath = stream.result;
  std::vector<TaskSlips> slips;
  const bool opened = OpenInput(run, files, services) && OpenResult(run, files, services);
  std::vector<RecordOutput*> outputs;
  const bool reserved = opened && ReserveOutputs(files, services, outputs);
  services.FilesOpened(files);
  if (!opened) {
    run.input.reset();
    EndNotices(slips, services);
    return RunEnd::CompletedWithFaults;
  }
  ThreadsOfTheRun threads(settings);
  TaskSequence task(settings, threads.get(), FrameLabel(settings.frame), outputs, services, slips);
  task.Run(run);
  task.Finish();
  if (task.readerGone()) return RunEnd::ResultReaderGone;
  EndNotices(slips, services);
  return task.allCompleted() && reserved ? RunEnd::Completed : RunEnd::CompletedWithFaults;
}

const GeoidGrid* LoadModelForPoints(const ComputationSettings& settings, RunnerServices& services,
                                    RunEnd& end) {
  ProtectedFiles files;
  if (!CheckAndLoadModel(settings, services, files, end)) return nullptr;
  if (!RecordsCanBeRead(settings, services)) {
    end = RunEnd::CompletedWithFaults;
    return nullptr;
  }
  services.FilesOpened(files);
  return &RunGrid(settings);
}

}  // namespace ortava
