#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "library/LoadedModel.h"
#include "library/MissingModel.h"
#include "ortava/Task.h"
#include "tasks/records/InputForm.h"
#include "tasks/run/ModelLoading.h"
#include "tasks/run/RunnerServices.h"
#include "tasks/run/SlipWarnings.h"
#include "tasks/run/StatusRanking.h"
#include "tasks/run/TaskRunner.h"
#include "tasks/run/TemporaryNameCleanup.h"
#include "tasks/run/ThreadCount.h"

namespace ortava {
namespace {

// The runner's services for a call: no windows, no notices; what the run
// tells is kept to be thrown once it is over.
class CallServices : public RunnerServices {
 public:
  std::vector<std::string> messages;  // every information text, in order
  struct Fault {
    std::filesystem::path path;
    std::error_code error;
  };
  std::optional<Fault> firstFault;
  std::optional<FinishedTask> finished;

  void ShowInformation(const std::string& text) override { messages.push_back(text); }
  void ShowNotice(const std::string&) override {}
  void StepProgress() override {}
  // No steps: the model is read at once (never mapped either way).
  bool ShowsLoadProgress() override { return false; }
  void CloseLoadingWindow() override {}
  bool IsTaskEnabled(int) override { return true; }
  void MarkResultPanel(int) override {}
  void FileFault(const std::filesystem::path& path, const std::error_code& error) override {
    if (!firstFault) firstFault = Fault{path, error};
  }
  void TaskFinished(const FinishedTask& task) override { finished = task; }

  std::string FirstMessage() const { return messages.empty() ? std::string() : messages.front(); }
};

ComputationSettings SettingsOf(const TaskRequest& request, const std::filesystem::path& model,
                               GeoidGrid& grid) {
  const std::optional<FrameOption> frame = FrameOptionFromNumber(static_cast<int>(request.frame));
  if (!frame) throw std::invalid_argument("frame must be 1, 2 or 3");
  if (request.task < 1 || request.task > 3) throw std::invalid_argument("task must be 1, 2 or 3");
  if (request.threads > kMostThreads) throw std::invalid_argument("threads must be at most 64");
  std::optional<InputForm> form = ParseCoordinateForm(request.coordinates);
  if (!form) {
    throw std::invalid_argument("coordinates must be dms, deg, pl2000, pl2000:5 to pl2000:8 or pl1992, not " +
                                request.coordinates);
  }
  form->spreadsheet = request.spreadsheet;
  if (model.empty()) throw library::MissingModel(model);
  ComputationSettings settings;
  settings.folder = model.parent_path();
  settings.frame = *frame;
  settings.model = std::filesystem::absolute(model);  // the messages name it in full
  settings.threads = request.threads == 0 ? DefaultThreadCount() : request.threads;
  settings.grid = &grid;
  settings.lfLineEnds = request.lfLineEnds;
  settings.form = *form;
  settings.protectedInputs = request.protectedFiles;
  return settings;
}

// The error of a run that did not complete cleanly.
[[noreturn]] void ThrowFailure(RunEnd end, const std::filesystem::path& given,
                               const ComputationSettings& settings, const CallServices& services) {
  switch (end) {
    case RunEnd::ModelMissing:
      throw library::MissingModel(given);
    case RunEnd::ModelRefused: {
      // The refusal's reason is not told by the run: the size tells it.
      std::error_code error;
      const bool isShort = std::filesystem::file_size(*settings.model, error) < kModelFileSize && !error;
      throw ModelError(isShort ? ModelError::Reason::Short : ModelError::Reason::Unreadable,
                       services.FirstMessage());
    }
    default:
      break;
  }
  if (services.firstFault) {
    throw FileError(services.FirstMessage(), services.firstFault->error, services.firstFault->path);
  }
  // A result refused because it is the model or the input file.
  throw std::invalid_argument(services.FirstMessage());
}

// `model` is the model's path as the caller gave it.
TaskSummary Run(const ComputationSettings& settings, const std::filesystem::path& model,
                const TaskRequest& request) {
  CallServices services;
  const RunEnd end = StreamTaskRunner(settings, {request.task, request.input, request.output}, services);
  if (end != RunEnd::Completed || !services.finished) ThrowFailure(end, model, settings, services);

  const RecordCounts& counts = services.finished->counts;
  const SlipCounts& slips = services.finished->slips;
  TaskSummary summary;
  summary.lines = counts.lines();
  summary.computed = counts.computed;
  summary.faulty = counts.faulty;
  summary.outside = counts.outside;
  summary.skipped = counts.skipped + counts.headers;  // a spreadsheet's header is skipped too
  summary.status = counts.faulty + counts.outside > 0 || slips.any() ? 5 : 0;
  auto warning = [&slips](Slip slip) { return SlipWarning{slips[slip].count, slips[slip].firstLine}; };
  summary.decimalComma = warning(Slip::DecimalComma);
  summary.sixtyOrMore = warning(Slip::SixtyOrMore);
  summary.cutNamesCoincide = warning(Slip::CutNamesCoincide);
  summary.nameNotInEncoding = warning(Slip::NameNotInEncoding);
  return summary;
}

}  // namespace

TaskSummary RunTask(const TaskRequest& request) {
  auto grid = std::make_unique<GeoidGrid>();
  return Run(SettingsOf(request, request.model, *grid), request.model, request);
}

TaskSummary RunTask(const Model& model, const TaskRequest& request) {
  Model::Loaded& loaded = const_cast<Model::Loaded&>(model.loaded());  // the grid is only read
  ComputationSettings settings = SettingsOf(request, loaded.path, loaded.grid);
  settings.loadedModel = &loaded.file;
  return Run(settings, loaded.path, request);
}

void RemoveTemporariesOnSignals() { RemoveWatchedNamesOnSignals(); }

int WorseStatus(int a, int b) { return WorseExitStatus(a, b); }

}  // namespace ortava
