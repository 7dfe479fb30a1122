#include "batch/BatchRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "batch/ConsoleServices.h"
#include "batch/ExitStatus.h"
#include "batch/PointExplanation.h"
#include "batch/ProvenanceReport.h"
#include "batch/RunSummary.h"
#include "batch/outputs/GisFile.h"
#include "batch/outputs/GisFormats.h"
#include "batch/outputs/GisModuleLoader.h"
#include "batch/outputs/ModelExport.h"
#include "batch/outputs/RunMapFile.h"
#include "batch/outputs/VectorFile.h"
#include "core/GeoidGrid.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/ChunkPipeline.h"
#include "tasks/run/CommitThread.h"
#include "tasks/run/DataFileLookup.h"
#include "tasks/run/ExecutableFolder.h"
#include "tasks/run/FileIdentity.h"
#include "tasks/run/FileReason.h"
#include "tasks/run/ModelLoading.h"
#include "tasks/run/OutputFiles.h"
#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/ReplacedFiles.h"
#include "tasks/run/SlipWarnings.h"
#include "tasks/run/SummaryText.h"
#include "tasks/run/TaskDefinitions.h"
#include "tasks/run/TaskRunner.h"

namespace ortava::batch {

namespace {

namespace fs = std::filesystem;

// The inputs of the ticked tasks, for a run in which none of them ran.
std::string NoTaskRanText(const ComputationSettings& settings, const std::array<bool, 3>& tasks) {
  std::string text = "*** Nie wykonano żadnego zadania; szukano plików danych:";
  const char* separator = " ";
  for (std::size_t k = 0; k < kTasks.size(); ++k) {
    if (!tasks[k]) continue;
    text += separator + (settings.folder / kTasks[k].inputName).string();
    separator = ", ";
  }
  return text;
}

// The model file that the run uses, or where it was looked for.
fs::path ModelPath(const ComputationSettings& settings) {
  return FindModel(settings).value_or(settings.model.value_or(settings.folder / kModelFileName));
}

// Whether the model is the one that ORTAVA_MODEL names (no --model given).
bool ModelFromEnvironment(const CommandLine& commandLine) {
  const char* environment = std::getenv("ORTAVA_MODEL");
  return !commandLine.model && environment != nullptr && *environment != '\0';
}

// Where a missing model was looked for, and how to give another.
void TellModelMissing(const CommandLine& commandLine, const ComputationSettings& settings,
                      ConsoleServices& services) {
  if (ModelFromEnvironment(commandLine)) {
    services.PrintLine("  szukano: ORTAVA_MODEL=" + ModelPath(settings).string());
    services.PrintLine(
        "  wskazówka: zmienna środowiska ORTAVA_MODEL wskazuje plik, którego nie ma; popraw ją albo usuń "
        "(unset ORTAVA_MODEL), a model zostanie wzięty z folderu; opcja --model PLIK ma przed nią "
        "pierwszeństwo");
  } else if (commandLine.model) {
    services.PrintLine("  szukano: " + ModelPath(settings).string() + " (opcja --model)");
    services.PrintLine("  wskazówka: sprawdź ścieżkę podaną w opcji --model");
  } else {
    services.PrintLine("  szukano: " + ModelPath(settings).string());
    services.PrintLine(
        "  wskazówka: model z innego miejsca podaje opcja --model PLIK albo zmienna ORTAVA_MODEL");
  }
}

// Where the input data was looked for, and how to name the folder that holds it.
void TellNoInputData(const CommandLine& commandLine, const ComputationSettings& settings,
                     ConsoleServices& services) {
  services.PrintLine("  szukano w " + settings.folder.string() +
                     ": bl, blh_e albo blh_n (wielkość liter bez znaczenia)");
  services.PrintLine(
      commandLine.folders.empty()
          ? "  wskazówka: bez FOLDERU program szuka w folderze, w którym leży; folder bieżący to . "
            "(np. tellumap_2008Z-batch -f 1 .)"
          : "  wskazówka: plik o innej nazwie czyta opcja --task N --input PLIK --output PLIK");
}

// The lines of a result with LF line ends when --lf asks for them.
std::string WithLineEnds(std::string line, bool lfLineEnds) {
  if (lfLineEnds && line.ends_with(kLineEnd)) {
    line.resize(line.size() - kLineEnd.size());
    line += '\n';
  }
  return line;
}

// Whether the locale's texts are UTF-8, as the environment names it for
// every program of the terminal (LC_ALL, else LC_CTYPE, else LANG).
bool LocaleIsUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    std::ranges::transform(name, name.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  }
  return false;
}

// A result line as a UTF-8 terminal shows it: the faulty-record prefix
// (Windows-1250, as the result files hold it) and the rest each from their
// own encoding, so that a UTF-8 name beside the prefix stays readable.
std::string ForUtf8Terminal(std::string_view line, std::string_view faultyPrefix) {
  std::string text;
  if (line.starts_with(faultyPrefix)) {
    text = ToUtf8(faultyPrefix, TextEncoding::Windows1250);
    line.remove_prefix(faultyPrefix.size());
  }
  return text + ToUtf8(line, LineEncoding(line));
}

// One point: its result line on standard output, after its steps if asked.
int RunPoint(const CommandLine& commandLine, const ComputationSettings& settings, ConsoleServices& services) {
  RunEnd end;
  const GeoidGrid* grid = LoadModelForPoints(settings, services, end);
  if (!grid) {
    if (end == RunEnd::ModelMissing) TellModelMissing(commandLine, settings, services);
    return StatusOf(end);
  }
  const TaskDefinition& task = kTasks.at(std::size_t(commandLine.task - 1));
  TaskComputation computation{task, *grid, settings.frame, FrameLabel(settings.frame), settings.form};
  if (settings.form.spreadsheet) computation.form.separator = FindSpreadsheetSeparator(commandLine.point);
  CoordinateRecord record;
  std::string line;
  LineResult result = ComputeRecordLine(computation, commandLine.point, record, line);
  if (commandLine.explain) {
    std::fputs(ExplainPoint(computation, commandLine.point, record, result).c_str(), stdout);
  }
  line = WithLineEnds(std::move(line), settings.lfLineEnds);
  if (isatty(STDOUT_FILENO) == 1 && LocaleIsUtf8()) line = ForUtf8Terminal(line, task.lines.faultyPrefix);
  std::fwrite(line.data(), 1, line.size(), stdout);
  SlipCounter slips;
  std::string slipRows;
  slips.ListenerFor(computation).AppendRecord(slipRows, commandLine.point, result, record);
  slips.Write(slipRows);
  // A skipped record writes no result line; without its explanation the
  // run would end silently.
  if (result.status == RecordStatus::Skipped && !commandLine.explain) {
    services.PrintLine("*** Rekord pominięty: mniej niż dwa pola albo nazwa 0; brak wiersza wyników");
  }
  // A skipped point has its message above: the note of an input without records is not for it.
  if (std::string warnings = SlipLines(slips.counts(RecordCounts{.computed = 1})); !warnings.empty()) {
    warnings.pop_back();  // PrintLine ends the last line
    services.PrintLine(warnings);
    return kRecordsMissed;
  }
  if (result.status == RecordStatus::Computed) return kSuccess;
  if (MissedByDecimalComma(commandLine.point, result, settings.form.spreadsheet)) {
    services.PrintLine(DecimalCommaHint(1));
  }
  return kRecordsMissed;
}

// How the summary names a task's files: the folder's by their names, those
// of a stream as the command line gave them.
std::string SummaryName(const fs::path& path, CommandLine::Mode mode) {
  return mode == CommandLine::Mode::Folder ? path.filename().string() : path.string();
}

// Writes the provenance report through the run's output path, unless it
// would replace a file of the run; a failure or a refusal is told and makes
// the run's status a fault.
int WriteReport(const fs::path& path, RunReport& report, ConsoleServices& services) {
  ProtectedFiles files = services.filesOfRun();
  OutputFiles file;
  std::optional<std::string> failure = file.Open(std::span(&path, 1), files);
  if (!failure) {
    file.Append(0, ReportJson(report));
    failure = file.Commit();
  }
  if (failure) {
    services.PrintLine(*failure);
    return WithFault(report.exitStatus);
  }
  return report.exitStatus;
}

// The GIS files that the command line asks for. A --gis or --map file whose
// module cannot be loaded is told, and makes the status a fault.
std::vector<std::unique_ptr<GisOutput>> OpenGisFiles(const CommandLine& commandLine,
                                                     const ComputationSettings& settings,
                                                     ConsoleServices& services, bool& failed) {
  std::vector<std::unique_ptr<GisOutput>> files;
  if (commandLine.csv) files.push_back(std::make_unique<GisFile>(GisFile::Format::Csv, *commandLine.csv));
  if (commandLine.geojson) {
    files.push_back(std::make_unique<GisFile>(GisFile::Format::GeoJson, *commandLine.geojson));
  }
  if (commandLine.sheet)
    files.push_back(std::make_unique<GisFile>(GisFile::Format::Sheet, *commandLine.sheet));
  // A CSV or GeoJSON --gis file is the same file as --csv or --geojson writes.
  const VectorFormat* gisFormat = commandLine.gis ? VectorFormatOf(*commandLine.gis) : nullptr;
  if (gisFormat && gisFormat->ownWriter) {
    files.push_back(std::make_unique<GisFile>(
        gisFormat->extension == "csv" ? GisFile::Format::Csv : GisFile::Format::GeoJson, *commandLine.gis));
    gisFormat = nullptr;
  }
  if (!gisFormat && !commandLine.map) return files;
  std::string message;
  const gis::Module* module = LoadGisModule(message);
  if (!module) {
    services.PrintLine(message);
    failed = true;
    return files;
  }
  if (gisFormat) {
    files.push_back(std::make_unique<VectorFile>(*module, *gisFormat, commandLine.gisCrs, *commandLine.gis));
  }
  if (commandLine.map) {
    // The map's title names the job: its folder, or its input and result.
    const std::string job = commandLine.mode == CommandLine::Mode::Stream
                                ? SummaryName(commandLine.input, commandLine.mode) + " → " +
                                      SummaryName(commandLine.output, commandLine.mode)
                                : settings.folder.string();
    files.push_back(std::make_unique<RunMapFile>(*module, *commandLine.map,
                                                 RunMapFile::Job{job, commandLine.mapWholeModel}));
  }
  return files;
}

// A summary line for each task that ran, with the hint where its records held
// decimal commas and the records to look at; missed records and records to
// look at turn a success into kRecordsMissed.
// `folderPrefix` begins each summary line of a call over several folders.
int Summarise(const CommandLine& commandLine, const DecimalCommaCount& commas, ConsoleServices& services,
              const std::string& folderPrefix, int status) {
  for (const FinishedTask& task : services.finished()) {
    services.PrintLine(folderPrefix + SummaryLine(task.task, SummaryName(task.input, commandLine.mode),
                                                  SummaryName(task.result, commandLine.mode), task.counts,
                                                  !task.replaced));
    if (task.separator) services.PrintLine(SeparatorLine(*task.separator));
    if (std::uint64_t lines = commas.LinesOf(task.task)) services.PrintLine(DecimalCommaHint(lines));
    if (std::string slips = SlipLines(task.slips); !slips.empty()) {
      slips.pop_back();  // PrintLine ends the last line
      services.PrintLine(slips);
    }
    bool needsLook = task.counts.faulty > 0 || task.counts.outside > 0 || task.slips.any();
    if (status == kSuccess && needsLook) status = kRecordsMissed;
  }
  return status;
}

// The message that the GIS files were left as they were, since tasks whose
// rows they hold were cut short; empty when no file was reserved.
std::string GisFilesKeptText(const std::vector<std::unique_ptr<GisOutput>>& files,
                             const std::vector<int>& cutShort) {
  std::string names;
  for (const auto& file : files) {
    for (const fs::path& path : file->Files()) names += (names.empty() ? "" : ", ") + path.string();
  }
  if (names.empty()) return names;
  std::string tasks;
  for (int task : cutShort) tasks += (tasks.empty() ? "" : ", ") + std::to_string(task);
  return "*** Nie zastąpiono plików: " + names + " (" + (cutShort.size() == 1 ? "zadanie " : "zadania ") +
         tasks + " przerwane; poprzednie pliki pozostają bez zmian)";
}

// Closes the GIS files, each put in place whole with its companions or not
// at all; they hold the rows of every task that ran, so when one of them
// was cut short none is put in place, which is told. A failure is told and
// makes the status a fault.
int CloseGisFiles(const std::vector<std::unique_ptr<GisOutput>>& files, ConsoleServices& services,
                  int status) {
  std::vector<int> cutShort;
  for (const FinishedTask& task : services.finished()) {
    if (!task.replaced) cutShort.push_back(task.task);
  }
  if (!cutShort.empty()) {
    if (std::string kept = GisFilesKeptText(files, cutShort); !kept.empty()) services.PrintLine(kept);
    for (const auto& file : files) file->Abandon();
    return WithFault(status);
  }
  for (const auto& file : files) {
    if (std::optional<std::string> failure = file->Close()) {
      services.PrintLine(*failure);
      status = WithFault(status);
    }
  }
  return status;
}

// --export-model: the model loaded as for a point, written as a raster,
// unless the file named is the model itself.
int RunModelExport(const CommandLine& commandLine, const ComputationSettings& settings,
                   ConsoleServices& services) {
  RunEnd end;
  const GeoidGrid* grid = LoadModelForPoints(settings, services, end);
  const fs::path model = ModelPath(settings);
  if (!grid) {
    if (end == RunEnd::ModelMissing) services.PrintLine("  szukano: " + model.string());
    return StatusOf(end);
  }
  const fs::path& path = *commandLine.exportModel;
  if (std::optional<std::string> failure = ExportModel(*grid, fs::absolute(model), *ModelFormatOf(path), path,
                                                       commandLine.exportFrame, services.filesOfRun())) {
    services.PrintLine(*failure);
    return kFault;
  }
  return kSuccess;
}

// The provenance report at `path`: what the run loaded, read and wrote, as it
// passed (a file that was not all seen has no size or digest).
int ReportRun(const fs::path& path, RunReport& report, const fs::path& model, const DecimalCommaCount& commas,
              ConsoleServices& services, int status) {
  report.model = {model.string(), services.modelDigest()};
  for (const FinishedTask& task : services.finished()) {
    // A result that was not replaced is not this run's: its path alone is told.
    report.tasks.push_back({task.task,
                            {task.input.string(), task.inputDigest},
                            {task.result.string(), task.resultDigest},
                            task.counts,
                            commas.LinesOf(task.task),
                            task.slips,
                            task.encoding});
  }
  report.end = std::chrono::system_clock::now();
  report.exitStatus = status;
  return WriteReport(path, report, services);
}

// The folder's tasks or one stream, with the further outputs, the summary and the report.
int RunTasks(const CommandLine& commandLine, const ComputationSettings& settings, ConsoleServices& services,
             const std::string& folderPrefix) {
  RunReport report;
  report.start = std::chrono::system_clock::now();
  report.frame = settings.frame;
  report.form = settings.form;

  DecimalCommaCount commas;
  services.AddOutput(commas);
  bool gisFailed = false;
  const std::vector<std::unique_ptr<GisOutput>> gisFiles =
      OpenGisFiles(commandLine, settings, services, gisFailed);
  for (const auto& file : gisFiles) services.AddOutput(*file);

  // A model from elsewhere than the folder, perhaps from the environment, is named once loaded;
  // one from the environment that outranks a model in the folder says so.
  if (settings.model) {
    std::string notice = "model: " + settings.model->string();
    const std::optional<fs::path> inFolder = FindFileIgnoringCase(settings.folder, kModelFileName);
    if (ModelFromEnvironment(commandLine) && inFolder) {
      notice += "\n  uwaga: model z ORTAVA_MODEL ma pierwszeństwo przed modelem w folderze (" +
                inFolder->string() + ")";
    }
    services.NameModelOnLoad(notice);
  }
  RunEnd end;
  if (commandLine.mode == CommandLine::Mode::Stream) {
    end = StreamTaskRunner(settings, {commandLine.task, commandLine.input, commandLine.output}, services);
  } else {
    end = TaskRunner(settings, services);
  }
  if (end == RunEnd::ResultReaderGone) {
    // A filter that has read enough: the run ends as quietly as one killed
    // by SIGPIPE, and leaves every further output as it was.
    for (const auto& file : gisFiles) file->Abandon();
    return StatusOf(end);
  }
  if (end == RunEnd::NoTaskRan) services.ShowInformation(NoTaskRanText(settings, commandLine.tasks));
  if (end == RunEnd::ModelMissing) TellModelMissing(commandLine, settings, services);
  if (end == RunEnd::NoInputData) TellNoInputData(commandLine, settings, services);

  int status = Summarise(commandLine, commas, services, folderPrefix, StatusOf(end));
  if (gisFailed) status = WithFault(status);
  const fs::path model = ModelPath(settings);
  status = CloseGisFiles(gisFiles, services, status);
  if (!commandLine.report) return status;
  return ReportRun(*commandLine.report, report, model, commas, services, status);
}

// The model of --model, or else of ORTAVA_MODEL, in full: the messages name it.
std::optional<fs::path> GivenModel(const CommandLine& commandLine) {
  if (commandLine.model) return fs::absolute(*commandLine.model);
  const char* environment = std::getenv("ORTAVA_MODEL");
  if (environment != nullptr && *environment != '\0') return fs::absolute(environment);
  return std::nullopt;
}

// The settings of the run in `folder` (none: the program's own); false, told,
// when the program's own folder cannot be found.
bool MakeSettings(const CommandLine& commandLine, const fs::path* folder, ComputationSettings& settings) {
  settings.frame = commandLine.frame;
  settings.model = GivenModel(commandLine);
  settings.threads = commandLine.threads;
  settings.lfLineEnds = commandLine.lfLineEnds;
  settings.form = commandLine.form;
  if (folder) {
    settings.folder = *folder;
    return true;
  }
  std::error_code error;
  settings.folder = ExecutableFolder(error);
  if (error) {
    std::fprintf(stderr, "tellumap_2008Z-batch: nie można ustalić folderu programu (%s)\n",
                 ReasonText(error).c_str());
    return false;
  }
  return true;
}

// The model that the folders of one run share, loaded once for all of them.
struct SharedModel {
  GeoidGrid grid;
  LoadedModel loaded;
};

// The given model of a run over several folders, loaded; nothing when there
// is none or it cannot be loaded (each folder's run then tells why).
std::unique_ptr<SharedModel> LoadSharedModel(const CommandLine& commandLine) {
  const std::optional<fs::path> model = GivenModel(commandLine);
  if (!model) return nullptr;
  auto shared = std::make_unique<SharedModel>();
  std::error_code error;
  if (!fs::is_regular_file(*model, error) ||
      LoadCheckedModel(shared->grid, *model, {}, &shared->loaded, commandLine.report.has_value())) {
    return nullptr;
  }
  return shared;
}

// The threads that the folders of one run share.
struct SharedThreads {
  PipelineThreads pipeline;
  ReplacedFiles replaced;
  CommitThread commits;
};

// The run in one folder (none: the program's own); `folderPrefix` begins its
// summary lines; `shared`, when given, is the model it computes from, and
// `threads` the threads it computes, commits and frees its old results on.
int RunInFolder(const CommandLine& commandLine, const fs::path* folder, const std::string& folderPrefix,
                SharedModel* shared = nullptr, SharedThreads* threads = nullptr) {
  ComputationSettings settings;
  if (!MakeSettings(commandLine, folder, settings)) return kFault;
  if (threads) {
    settings.pipeline = &threads->pipeline;
    settings.replacedFiles = &threads->replaced;
    settings.commits = &threads->commits;
  }
  // Without a shared model, a grid of the folder's own, freed with the
  // folder: the next folder's model is then not read while this one's
  // values are still held, which would double the grid's memory at the peak.
  std::optional<GeoidGrid> ownGrid;
  if (shared) {
    settings.grid = &shared->grid;
    settings.loadedModel = &shared->loaded;
  } else {
    settings.grid = &ownGrid.emplace();
  }
  // Standard output carries the result lines of a stream or a point.
  ConsoleServices services(commandLine.tasks, isatty(STDERR_FILENO) == 1,
                           commandLine.mode != CommandLine::Mode::Folder, commandLine.report.has_value());
  try {
    switch (commandLine.mode) {
      case CommandLine::Mode::Point:
        return RunPoint(commandLine, settings, services);
      case CommandLine::Mode::ExportModel:
        return RunModelExport(commandLine, settings, services);
      case CommandLine::Mode::Folder:
      case CommandLine::Mode::Stream:
        break;
    }
    return RunTasks(commandLine, settings, services, folderPrefix);
  } catch (const std::bad_alloc&) {
    // The new results were dropped on the way out: the old ones are whole.
    services.ShowInformation("*** Brak pamięci");
    return kFault;
  }
}

}  // namespace

int RunBatch(const CommandLine& commandLine) {
  // Started once for all the folders, as is the memory of their chunks: a
  // folder's tasks then cost about what their lines cost in one folder.
  SharedThreads threads{PipelineThreads(commandLine.threads), {}, {}};
  if (commandLine.folders.size() <= 1) {
    return RunInFolder(commandLine, commandLine.folders.empty() ? nullptr : &commandLine.folders[0], "",
                       nullptr, &threads);
  }
  // Loaded once rather than by each folder: a few milliseconds a folder,
  // and every folder computes from the same values.
  const std::unique_ptr<SharedModel> shared = LoadSharedModel(commandLine);
  int status = kSuccess;
  for (const fs::path& folder : commandLine.folders) {
    status = WorseExitStatus(
        status, RunInFolder(commandLine, &folder, folder.string() + ": ", shared.get(), &threads));
  }
  return status;
}

}  // namespace ortava::batch
