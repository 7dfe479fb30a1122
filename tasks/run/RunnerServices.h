// What the task runner needs of the user interface, handed to it by the caller
// (the loading and main windows, the batch program, the tests). Texts are UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tasks/run/ByteDigest.h"
#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/RecordOutput.h"
#include "tasks/run/SlipWarnings.h"

namespace ortava {

// What became of the lines of a task that ran.
struct FinishedTask {
  int task;
  std::filesystem::path input, result;  // as the notice names them
  RecordCounts counts;
  bool replaced;  // whether the new result took the old one's place (else the task was cut short)
  SlipCounts slips;
  TextEncoding encoding;  // that most of the input's lines beyond ASCII are in
  // The separator found in a spreadsheet's input (--spreadsheet only).
  std::optional<SpreadsheetSeparator> separator = std::nullopt;
  // What the task read and wrote, when WantsDigests asked for it and every
  // byte passed (a result only when replaced).
  std::optional<FileDigest> inputDigest = std::nullopt, resultDigest = std::nullopt;
};

class RunnerServices {
 public:
  virtual ~RunnerServices() = default;

  virtual void ShowInformation(const std::string& text) = 0;  // modal, "Information"
  virtual void ShowNotice(const std::string& text) = 0;       // modal, application title
  // The notice of the records to look at, after the final notice of a run that met any.
  // A caller that tells them otherwise (the batch program's summary) leaves it out.
  virtual void ShowSlipNotice(const std::string& text) { ShowNotice(text); }
  virtual void StepProgress() = 0;  // before each model value
  // Whether StepProgress shows the load (a gauge). Without it the model file
  // is read at once rather than value by value, and StepProgress is not called.
  virtual bool ShowsLoadProgress() { return true; }
  virtual void CloseLoadingWindow() = 0;       // once, after the load
  virtual bool IsTaskEnabled(int task) = 0;    // task 1, 2 or 3
  virtual void MarkResultPanel(int task) = 0;  // result file of task opened

  // Bytes of task's input read so far, of `total`; called now and then while a
  // task runs. Only the batch program shows it.
  virtual void TaskProgress(int /*task*/, std::uint64_t /*read*/, std::uint64_t /*total*/) {}

  // Further outputs beside the result files, each reserving its files once
  // every task's files are open, then fed with the lines of every task.
  // Only the batch program has any.
  virtual std::vector<RecordOutput*> RecordOutputs() { return {}; }
  // A file of a task that could not be read, created or written, told just
  // before ShowInformation gives its message (for callers that turn it into
  // an error of their own).
  virtual void FileFault(const std::filesystem::path& /*path*/, const std::error_code& /*error*/) {}
  // Once for each task that ran, after its files were closed.
  virtual void TaskFinished(const FinishedTask& /*task*/) {}

  // Whether the runner is to take the size and SHA-256 of the model, the
  // inputs and the results from the bytes that it loads, reads and writes.
  virtual bool WantsDigests() { return false; }
  // Once the model is loaded: its file, and its digest when asked for.
  virtual void ModelLoaded(const std::filesystem::path& /*model*/,
                           const std::optional<FileDigest>& /*digest*/) {}
  // Once every task's files are open, before the first task (for points, once
  // the model is loaded): the files that no other file of the run may replace.
  virtual void FilesOpened(const ProtectedFiles& /*files*/) {}
};

}  // namespace ortava
