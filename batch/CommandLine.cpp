/*
 * Turns argc and argv into a CommandLine that either describes a run or holds the action to end
 * with: a usage error, the help or the version. getopt_long hands options one by one to
 * TakeOption, which fills an OptionsSeen; KeepTexts, ParseFolder, RefuseCombination and
 * SameFileTwice follow in that order, and the mode is settled last. A step that returns a filled
 * Ending stops the reading at once, so the first problem met is the one reported. The order
 * carries meaning: SameFileTwice reads the output path that KeepTexts copies, and the choice of
 * mode relies on combinations already refused.
 */
#include "batch/CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "batch/outputs/GisFormats.h"
#include "batch/outputs/GisModuleLoader.h"
#include "tasks/run/ResolvedName.h"
#include "tasks/run/TaskRunner.h"

namespace ortava::batch {
namespace {

constexpr std::string_view kProgram = "tellumap_2008Z-batch";
constexpr std::string_view kHelpHint = "Opis wywołania: tellumap_2008Z-batch --help\n";

// `lines` for standard error, followed by the pointer to --help.
CommandLine UsageFailure(std::string lines) {
  CommandLine result;
  result.action = CommandLine::Action::UsageError;
  // The hint is appended directly, so `lines` must bring its own final newline. The other fields
  // keep their defaults, which is why a caller has to look at the action before it uses anything
  // else in the result.
  result.error = std::move(lines) + std::string(kHelpHint);
  return result;
}

CommandLine UsageError(const std::string& message) {
  // Puts the program's name before the message and a newline after it. The missing-frame refusal
  // at the end of ParseCommandLine calls UsageFailure directly because its text goes without that
  // name.
  return UsageFailure(std::string(kProgram) + ": " + message + "\n");
}

// An option given twice with values that mean different things.
CommandLine Contradiction(const char* option, const std::string& first, const char* second) {
  // `option` comes with its dashes, as in "--frame", and the two texts are shown as typed, so
  // "--tasks 1 --tasks 2" names both 1 and 2.
  return UsageError(std::string("sprzeczne wartości opcji ") + option + ": " + first + " i " + second);
}

// A task or frame number: exactly one of "1", "2", "3" (not "01", not "+1").
std::optional<int> ParseChoice(std::string_view text) {
  // The length is tested first, so text[0] is not read from an empty text. Callers can then
  // subtract 1 from the number and use it as an index into an array of three.
  if (text.size() != 1 || text[0] < '1' || text[0] > '3') return std::nullopt;
  return text[0] - '0';
}

// "1,3" ticks tasks 1 and 3: one to three task numbers separated by commas.
std::optional<std::array<bool, 3>> ParseTasks(std::string_view text) {
  // Each turn reads one digit and then expects the end or a comma. "1,3" sets tasks[0], drops the
  // comma, sets tasks[2] and returns {true, false, true}. "1," is refused because the next turn
  // finds an empty text, and so is "13" because a comma should follow the 1. A repeated number
  // such as "1,1" passes and sets the same flag again.
  std::array<bool, 3> tasks{};
  while (true) {
    // substr(0, 1) of an empty text is an empty view rather than an exception, so an empty list
    // and a trailing comma both end in the refusal below.
    const std::optional<int> task = ParseChoice(text.substr(0, 1));
    if (!task) return std::nullopt;
    tasks[std::size_t(*task - 1)] = true;
    text.remove_prefix(1);
    if (text.empty()) return tasks;
    if (text[0] != ',') return std::nullopt;
    text.remove_prefix(1);
  }
}

// Two files that the run writes to one place would overwrite each other:
// the refusal, or nothing.
std::optional<std::string> SameFileTwice(const CommandLine& commandLine, bool outputGiven) {
  // One file that the run would write, with the option to name in the refusal. A destination that
  // could not be determined stays empty, and the comparison below passes over it.
  struct Named {
    const char* option;
    std::optional<Destination> destination;
  };
  // Holds written files only; --input takes no part in this comparison. The order of insertion
  // decides which option the message names first: "--csv t.csv --sheet t.csv" is told as --csv and
  // --sheet, however the user ordered them.
  std::vector<Named> files;
  // Standard output is a stream, not a place that another option could name, so "-" is left out.
  // RefuseCombination has run before, so an --output seen here belongs to a stream run.
  if (outputGiven && commandLine.output != kStandardStream)
    files.push_back({"--output", DestinationOf(commandLine.output)});
  if (commandLine.report) files.push_back({"--report", DestinationOf(*commandLine.report)});
  if (commandLine.csv) files.push_back({"--csv", DestinationOf(*commandLine.csv)});
  if (commandLine.geojson) files.push_back({"--geojson", DestinationOf(*commandLine.geojson)});
  if (commandLine.sheet) files.push_back({"--sheet", DestinationOf(*commandLine.sheet)});
  if (commandLine.csv) {
    // The CSV file itself is already in the list, so it is skipped here; entered twice, it would
    // clash with itself and every --csv would be refused.
    for (const std::filesystem::path& companion : FilesOf(*commandLine.csv, kCsvCompanions))
      if (companion != *commandLine.csv) files.push_back({"--csv", DestinationOf(companion)});
  }
  if (commandLine.map) files.push_back({"--map", DestinationOf(*commandLine.map)});
  if (commandLine.gis) {
    // The pointer from VectorFormatOf is used without a test because TakeFurtherOutput has already
    // refused a --gis name with an unknown extension. The main file gets no entry of its own
    // before this loop, so unlike the CSV loop above this one skips nothing.
    for (const std::filesystem::path& file :
         FilesOf(*commandLine.gis, VectorFormatOf(*commandLine.gis)->companions))
      files.push_back({"--gis", DestinationOf(file)});
  }
  // Each pair is compared once, with j starting after i, so no entry meets itself. The first clash
  // ends the search, and further ones are not reported.
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (files[i].destination && files[j].destination &&
          SameDestination(*files[i].destination, *files[j].destination)) {
        if (files[i].option == files[j].option) {
          return std::string("pliki opcji ") + files[i].option + " nazywają ten sam plik";
        }
        return std::string("opcje ") + files[i].option + " i " + files[j].option + " nazywają ten sam plik";
      }
    }
  }
  return std::nullopt;
}

// A whole number of threads from 1 to kMostThreads, in decimal digits.
std::optional<std::size_t> ParseThreads(std::string_view text) {
  // from_chars stops at the first character that is not a digit, so comparing `end` with the end
  // of the text is what refuses "4x". A number too large for size_t comes back as an error and not
  // as a wrapped value. Leading zeros are accepted: "08" gives 8.
  std::size_t threads = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
  if (text.empty() || text[0] < '0' || text[0] > '9' || error != std::errc() ||
      end != text.data() + text.size())
    return std::nullopt;
  // Zero is a well-formed number, so it needs this range check to be refused. The upper bound is
  // kMostThreads, which TakeThreads also prints in its message.
  if (threads < 1 || threads > kMostThreads) return std::nullopt;
  return threads;
}

// The values start at 256 so that they cannot equal a character that getopt_long returns for a
// short option, or its ':' and '?'. TakeOption tells the two kinds apart by `option >= kModel`, so
// a new long-only option has to come after kModel.
enum LongOnly {
  kModel = 256,
  kTask,
  kInput,
  kOutput,
  kPoint,
  kExplain,
  kReport,
  kCsv,
  kGeoJson,
  kThreads,
  kGis,
  kGisCrs,
  kExportModel,
  kLf,
  kMap,
  kMapExtent,
  kCoordinates,
  kSpreadsheet,
  kSheet,
};
// With a null flag pointer getopt_long returns the fourth field, which is what TakeOption switches
// on. --frame, --tasks, --help and --version return the letters of their short forms, so both
// spellings share one case. The entry of nulls ends the table and must stay last.
const option kOptions[] = {
    {"frame", required_argument, nullptr, 'f'},
    {"tasks", required_argument, nullptr, 't'},
    {"model", required_argument, nullptr, kModel},
    {"task", required_argument, nullptr, kTask},
    {"input", required_argument, nullptr, kInput},
    {"output", required_argument, nullptr, kOutput},
    {"point", required_argument, nullptr, kPoint},
    {"explain", no_argument, nullptr, kExplain},
    {"report", required_argument, nullptr, kReport},
    {"csv", required_argument, nullptr, kCsv},
    {"geojson", required_argument, nullptr, kGeoJson},
    {"threads", required_argument, nullptr, kThreads},
    {"gis", required_argument, nullptr, kGis},
    {"gis-crs", required_argument, nullptr, kGisCrs},
    {"export-model", required_argument, nullptr, kExportModel},
    {"lf", no_argument, nullptr, kLf},
    {"map", required_argument, nullptr, kMap},
    {"map-extent", required_argument, nullptr, kMapExtent},
    {"coordinates", required_argument, nullptr, kCoordinates},
    {"spreadsheet", no_argument, nullptr, kSpreadsheet},
    {"sheet", required_argument, nullptr, kSheet},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// What the options read so far have said.
struct OptionsSeen {
  // The answer in the making. It holds defaults for whatever has not been given, so a default
  // value alone cannot show whether the user chose it; frameText, tasksText and Given() answer
  // that.
  CommandLine result;
  // The first value of each option, to refuse a repetition that contradicts it.
  std::optional<std::string> frameText, tasksText;
  std::map<int, std::string> firstValues;  // of the options that only have a long form

  // Works only for long-only options that take a value, since TakeOption records an entry only
  // when optarg is set. For kExplain, kLf and kSpreadsheet it would return false even after they
  // were given; ask their fields in `result` instead.
  bool Given(int option) const { return firstValues.contains(option); }
};

// Each step below answers the command line to end with at once (a refusal,
// help, version), or nothing when the reading goes on.
using Ending = std::optional<CommandLine>;

// `value`, read from `text`, into `setting`; `firstText` holds the option's
// first text, which a repetition may only repeat in meaning.
template <class Value>
Ending Settle(const char* option, const char* text, const Value& value, std::optional<std::string>& firstText,
              Value& setting) {
  // The parsed values are compared, not the texts: "--tasks 1,3 --tasks 3,1" passes, while
  // "--tasks 1 --tasks 2" is refused. `setting` is a meaningful comparison only once firstText is
  // set, because before that it holds a default that the user never asked for.
  if (firstText && value != setting) return Contradiction(option, *firstText, text);
  if (!firstText) firstText = text;
  setting = value;
  return std::nullopt;
}

Ending TakeFrame(const char* text, OptionsSeen& seen) {
  // `frame` stays empty both when the text is not a single digit from 1 to 3 and when the number
  // has no frame, so one message serves both cases.
  std::optional<FrameOption> frame;
  if (std::optional<int> number = ParseChoice(text)) frame = FrameOptionFromNumber(*number);
  if (!frame) return UsageError(std::string("nieznany układ odniesienia: ") + text + " (dozwolone 1, 2, 3)");
  return Settle("--frame", text, *frame, seen.frameText, seen.result.frame);
}

Ending TakeTasks(const char* text, OptionsSeen& seen) {
  // An empty optional means a malformed list. A list that parses has at least one task ticked,
  // because ParseTasks cannot return before it has read a number.
  std::optional<std::array<bool, 3>> tasks = ParseTasks(text);
  if (!tasks) return UsageError(std::string("błędna lista zadań: ") + text + " (np. 1,3)");
  return Settle("--tasks", text, *tasks, seen.tasksText, seen.result.tasks);
}

Ending TakeTask(const char* text, CommandLine& result) {
  std::optional<int> task = ParseChoice(text);
  if (!task) return UsageError(std::string("błędny numer zadania: ") + text + " (dozwolone 1, 2, 3)");
  // Stored as 1 to 3, which leaves 0 to mean that --task was not given; RefuseCombination tests
  // for that 0, and RunPoint subtracts 1 to index the table of tasks.
  result.task = *task;
  return std::nullopt;
}

Ending TakeThreads(const char* text, CommandLine& result) {
  std::optional<std::size_t> threads = ParseThreads(text);
  if (!threads) {
    return UsageError(std::string("błędna liczba wątków: ") + text + " (dozwolone 1 do " +
                      std::to_string(kMostThreads) + ")");
  }
  result.threads = *threads;
  return std::nullopt;
}

// --coordinates: the form of B and L in the input records.
Ending TakeCoordinates(const char* text, CommandLine& result) {
  std::optional<InputForm> form = ParseCoordinateForm(text);
  if (!form) {
    return UsageError(std::string("nieznana postać współrzędnych: ") + text +
                      " (dozwolone dms, deg, pl2000, pl2000:5 do pl2000:8, pl1992)");
  }
  // Only the two fields that belong to --coordinates are copied. Assigning the whole form would
  // overwrite the spreadsheet flag, and "--spreadsheet --coordinates deg" would then lose its
  // first option.
  result.form.coordinates = form->coordinates;
  result.form.pl2000Zone = form->pl2000Zone;
  return std::nullopt;
}

// --report, --csv, --geojson, --sheet, --gis or --export-model: a file name, never
// standard output; --gis and --export-model in a format known by its extension.
Ending TakeFurtherOutput(int option, const char* name, const char* text, CommandLine& result) {
  // An empty name is refused together with the name of the standard stream, before the format
  // checks, so the user is told that a file name is needed and not that the format is unknown.
  if (text == kStandardStream || *text == '\0') {
    return UsageError(std::string("opcja --") + name + " wymaga nazwy pliku");
  }
  // Later code depends on this refusal: SameFileTwice and RefuseCombination use the result of
  // VectorFormatOf for the --gis name without testing it. The check of --export-model below does
  // the same for ModelFormatOf, which RunModelExport dereferences.
  if (option == kGis && !VectorFormatOf(text)) {
    return UsageError(std::string("nieznany format pliku --gis: ") + text + " (dozwolone " +
                      VectorFormatNames() + ")");
  }
  if (option == kMap && !IsMapFormat(text)) {
    return UsageError(std::string("nieznany format pliku --map: ") + text + " (dozwolone " +
                      MapFormatNames() + ")");
  }
  if (option == kExportModel && !ModelFormatOf(text)) {
    return UsageError(std::string("nieznany format pliku --export-model: ") + text + " (dozwolone " +
                      ModelFormatNames() + ")");
  }
  // Picks the field to fill by reference. The last branch takes whatever is left, which is
  // --export-model as long as TakeOption sends only the options listed there; a new output option
  // needs its own branch here, or its name would end up in exportModel.
  auto& file = option == kReport    ? result.report
               : option == kCsv     ? result.csv
               : option == kGeoJson ? result.geojson
               : option == kSheet   ? result.sheet
               : option == kGis     ? result.gis
               : option == kMap     ? result.map
                                    : result.exportModel;
  file = text;
  return std::nullopt;
}

// "EPSG:2180": a coordinate system by its EPSG code.
Ending TakeGisCrs(const char* text, CommandLine& result) {
  // substr throws when the start lies beyond the end, so the start is capped at the text's length.
  // "EPSG:2180" leaves "2180", while a short text such as "218" leaves an empty code, which is
  // refused below.
  const std::string_view code = std::string_view(text).substr(std::min<std::size_t>(5, std::strlen(text)));
  int number = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
  // The prefix must match in capitals. The test for a first digit is needed because from_chars
  // reads a minus sign into an int; the test of `end` refuses "EPSG:2180x", that of `error` a
  // number too large for an int, and the last one "EPSG:0". An empty code is caught before code[0]
  // is read.
  if (std::string_view(text).substr(0, 5) != "EPSG:" || code.empty() || code[0] < '0' || code[0] > '9' ||
      error != std::errc() || end != code.data() + code.size() || number <= 0) {
    return UsageError(std::string("błędny układ współrzędnych: ") + text + " (np. EPSG:2180)");
  }
  result.gisCrs = number;
  return std::nullopt;
}

// "job" (the default) or "model": what the map shows.
Ending TakeMapExtent(const char* text, CommandLine& result) {
  // As a string_view the text is compared by its characters; comparing the char pointer with a
  // literal would compare addresses.
  const std::string_view extent = text;
  if (extent != "job" && extent != "model") {
    return UsageError(std::string("nieznany zasięg mapy: ") + text + " (dozwolone job, model)");
  }
  result.mapWholeModel = extent == "model";
  return std::nullopt;
}

// One option that getopt_long found; `index` is its entry in kOptions when it
// has only a long form, and `argv[optind - 1]` the text it came as.
Ending TakeOption(int option, int index, char** argv, OptionsSeen& seen) {
  CommandLine& result = seen.result;
  // Options with a short form are left out here: --frame and --tasks are compared by meaning in
  // Settle, not by text. For the rest the text decides, so "--threads 4 --threads 4" passes while
  // "--threads 4 --threads 04" is refused.
  if (option >= kModel && optarg) {
    // emplace leaves an existing entry alone, so `first` points at the first text whether or not
    // this call added it, and `fresh` tells which of the two happened.
    auto [first, fresh] = seen.firstValues.emplace(option, optarg);
    if (!fresh && first->second != optarg) {
      // The name is taken from the table because getopt_long also accepts unambiguous
      // abbreviations; the message then shows the full name. The temporary string lives until the
      // call has returned, long enough for its c_str().
      return Contradiction((std::string("--") + kOptions[index].name).c_str(), first->second, optarg);
    }
  }
  switch (option) {
    case 'f':
      return TakeFrame(optarg, seen);
    case 't':
      return TakeTasks(optarg, seen);
    case kModel:
    case kInput:
    case kOutput:
    case kPoint:
      return std::nullopt;  // the text as given, kept by KeepTexts
    case kTask:
      return TakeTask(optarg, result);
    case kExplain:
      result.explain = true;
      return std::nullopt;
    case kLf:
      result.lfLineEnds = true;
      return std::nullopt;
    case kCoordinates:
      return TakeCoordinates(optarg, result);
    case kSpreadsheet:
      result.form.spreadsheet = true;
      return std::nullopt;
    case kThreads:
      return TakeThreads(optarg, result);
    case kReport:
    case kCsv:
    case kGeoJson:
    case kSheet:
    case kGis:
    case kMap:
    case kExportModel:
      return TakeFurtherOutput(option, kOptions[index].name, optarg, result);
    case kGisCrs:
      return TakeGisCrs(optarg, result);
    case kMapExtent:
      return TakeMapExtent(optarg, result);
    case 'h':
      // Returning a result ends the reading, so options after --help are not looked at and no
      // frame is required. An error in an option before it has already been returned and takes
      // precedence. The same holds for the version below.
      result.action = CommandLine::Action::ShowHelp;
      return result;
    case 'V':
    case 'v':  // as the windowed program spells it
      result.action = CommandLine::Action::ShowVersion;
      return result;
    // The colon that opens the short-option string in ParseCommandLine makes getopt_long return
    // ':' for a missing value; without it the case would come back as '?' and be reported as an
    // unknown option.
    case ':':
      return UsageError(std::string("opcja ") + argv[optind - 1] + " wymaga wartości");
    // Takes getopt_long's '?', which stands not only for an unknown name but also for an ambiguous
    // abbreviation and for a value given to an option without one, as in "--lf=1".
    default:
      return UsageError(std::string("nieznana opcja: ") + argv[optind - 1]);
  }
}

// The options that keep their text as given. A repetition has the same text
// (TakeOption refuses any other), so the first is the one to keep.
void KeepTexts(OptionsSeen& seen) {
  const std::map<int, std::string>& first = seen.firstValues;
  CommandLine& result = seen.result;
  // The field is set only when the option was given. An unset model matters later: GivenModel in
  // the run then turns to ORTAVA_MODEL.
  if (seen.Given(kModel)) result.model = first.at(kModel);
  if (seen.Given(kInput)) result.input = first.at(kInput);
  if (seen.Given(kOutput)) result.output = first.at(kOutput);
  if (seen.Given(kPoint)) result.point = first.at(kPoint);
}

// A working folder, canonical so that messages name real paths.
Ending ParseFolder(const char* argument, CommandLine& result) {
  std::filesystem::path folder = argument;
  std::error_code error;
  // With an error code this overload returns false instead of throwing when the path cannot be
  // examined, so a missing folder, a plain file and an unreadable path all get the same message.
  if (!std::filesystem::is_directory(folder, error)) {
    return UsageError(std::string("to nie jest folder: ") + argument);
  }
  // The path is added before `error` is tested. If canonical fails, the empty path it returns goes
  // no further, since the usage error on the next line replaces the whole result. Folders are kept
  // in the order given and repeats are not merged.
  result.folders.push_back(std::filesystem::canonical(folder, error));
  if (error) return UsageError(std::string("to nie jest folder: ") + argument);
  return std::nullopt;
}

// A --gis-crs that PROJ does not know or that cannot hold the points, asked
// of the GIS module before any file is read. A module that cannot be loaded
// is told when the run needs it.
Ending RefuseGisCrs(int epsg) {
  // `message`, the reason why the module did not load, is dropped here: a null module lets the
  // command line pass, and OpenGisFiles reports the failure when it loads the module for the run.
  // `reason` is shown only when CheckCrs has refused the code.
  std::string message, reason;
  const gis::Module* module = LoadGisModule(message);
  if (!module || module->CheckCrs(epsg, reason)) return std::nullopt;
  return UsageError("układ współrzędnych EPSG:" + std::to_string(epsg) + " nie nadaje się do pliku --gis (" +
                    reason + ")");
}

// Which options go together: --point, --input, --output and --task with one
// another and with the folder's own options.
Ending RefuseCombination(const OptionsSeen& seen) {
  const CommandLine& result = seen.result;
  const bool inputGiven = seen.Given(kInput), outputGiven = seen.Given(kOutput),
             pointGiven = seen.Given(kPoint);
  // True when an output beyond the ordinary results is asked for. --export-model is not among them
  // because it is a mode of its own, refused together with any of these just below.
  bool files = result.report || result.csv || result.geojson || result.sheet || result.gis || result.map;
  if (result.exportModel &&
      (files || inputGiven || outputGiven || pointGiven || result.task != 0 || seen.tasksText))
    return UsageError("opcja --export-model łączy się tylko z --frame, --model i FOLDEREM");
  // Once this has passed, a given --gis-crs implies a --gis file, which the call of RefuseGisCrs
  // further down takes for granted.
  if (seen.Given(kGisCrs) && !result.gis) return UsageError("opcja --gis-crs wymaga opcji --gis");
  if (seen.Given(kMapExtent) && !result.map) return UsageError("opcja --map-extent wymaga opcji --map");
  // Only the number is compared, so an explicit "--gis-crs EPSG:4258" is let through here just
  // like the default. These fixed-system formats are refused before the module is asked, so their
  // message does not depend on whether the module can be loaded.
  if (result.gis && VectorFormatOf(*result.gis)->wgs84Only && result.gisCrs != 4258) {
    return UsageError("plik --gis w formacie ." + std::string(VectorFormatOf(*result.gis)->extension) +
                      " ma zawsze współrzędne WGS 84; opcji --gis-crs się z nim nie łączy");
  }
  // A CSV --gis file is the --csv file: B and L in ETRS89, never moved.
  if (result.gis && VectorFormatOf(*result.gis)->extension == "csv" && result.gisCrs != 4258) {
    return UsageError(
        "plik --gis w formacie .csv ma zawsze B i L w ETRS89, jak plik --csv; opcji --gis-crs się z nim nie "
        "łączy");
  }
  if (seen.Given(kGisCrs)) {
    if (Ending refused = RefuseGisCrs(result.gisCrs)) return refused;
  }
  // --explain takes no value and so has no entry in firstValues; its flag in `result` is the only
  // trace of it.
  if (result.explain && !pointGiven) return UsageError("opcja --explain wymaga opcji --point");
  if (pointGiven && (inputGiven || outputGiven)) {
    return UsageError("opcji --point nie łączy się z --input ani --output");
  }
  if (pointGiven && files)
    return UsageError("opcji --point nie łączy się z --report, --csv, --geojson, --sheet, --gis ani --map");
  // RunBatch passes the same command line to the run of each folder, so every folder would write
  // to the same --csv or --report file, or repeat the same single task.
  if (result.folders.size() > 1 && (result.task != 0 || files || result.exportModel)) {
    return UsageError(
        "kilka folderów tylko bez opcji --task, --report, --csv, --geojson, --sheet, --gis, --map i "
        "--export-model");
  }
  // --point, --input and --output do not say which calculation they are for, so a task number is
  // required. The message names one option even if two were given: --input and --output without
  // --task are reported as --input.
  if ((inputGiven || outputGiven || pointGiven) && result.task == 0) {
    return UsageError(std::string("opcja ") +
                      (pointGiven   ? "--point"
                       : inputGiven ? "--input"
                                    : "--output") +
                      " wymaga opcji --task");
  }
  if (result.task != 0 && seen.tasksText) return UsageError("opcji --task nie łączy się z --tasks");
  // A task without a point is a stream and needs both ends. After this check and the one above,
  // --input is present exactly when --output is, so ParseCommandLine can recognise a stream by
  // --input alone.
  if (result.task != 0 && !pointGiven && !(inputGiven && outputGiven)) {
    // Names just what is absent: --output when --input was given, --input when --output was given,
    // and the full choice, with --point, when neither was.
    return UsageError(std::string("opcja --task wymaga opcji ") + (inputGiven ? "--output"
                                                                   : outputGiven
                                                                       ? "--input"
                                                                       : "--input i --output albo --point"));
  }
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  OptionsSeen seen;
  opterr = 0;  // the messages of TakeOption replace getopt's own
  optind = 0;  // a fresh scan, also when called more than once
  int option;
  // getopt_long sets this only for a long option, so after a short one it keeps its previous
  // value. TakeOption reads it solely for options from kModel upwards, which have no short form.
  int index = -1;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the command line is read before any thread starts
  while ((option = getopt_long(argc, argv, ":f:t:hVv", kOptions, &index)) != -1) {
    if (Ending ending = TakeOption(option, index, argv, seen)) return *ending;
  }
  // Has to come before SameFileTwice, which reads result.output. RefuseCombination asks Given()
  // for these options and does not need the copies.
  KeepTexts(seen);
  // getopt_long by default moves the arguments that are not options to the end of argv, so folders
  // may stand between options. After the loop optind is the index of the first of them.
  for (int i = optind; i < argc; ++i) {
    if (Ending ending = ParseFolder(argv[i], seen.result)) return *ending;
  }
  // Runs before the frame is required below, so a command line with a forbidden combination and no
  // --frame is told about the combination.
  if (Ending ending = RefuseCombination(seen)) return *ending;
  CommandLine& result = seen.result;
  if (std::optional<std::string> clash = SameFileTwice(result, seen.Given(kOutput)))
    return UsageError(*clash);
  // Returns before the check for a missing frame, because here the frame is optional. exportFrame
  // is filled only when --frame was really given; result.frame always holds some value and could
  // not show the difference.
  if (result.exportModel) {  // the model alone, in the frame of --frame when given
    if (seen.frameText) result.exportFrame = result.frame;
    // A .vrt file only points to the stored model, so values recalculated for another frame have
    // nowhere to go. "--frame 3" passes, as it is the model's own frame, and so does leaving
    // --frame out.
    if (result.exportFrame && *result.exportFrame != FrameOption::Etrf2000 &&
        ModelFormatOf(*result.exportModel) == ModelFormat::Vrt) {
      return UsageError(
          "plik .vrt czyta sam plik modelu, czyli N dla układu ETRF-2000 ep.2011; N' układu --frame 1 "
          "albo 2 zapisuje plik .tif albo .gtx");
    }
    result.mode = CommandLine::Mode::ExportModel;
    return result;
  }
  // The frame has no usable default for a calculation, so its absence is an error even when
  // everything else is in order.
  if (!seen.frameText) {
    return UsageFailure(" ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA \n");
  }
  // The order of the tests is not critical, since --point together with --input has been refused.
  // A folder run is what remains when neither was given, with or without a folder named.
  result.mode = seen.Given(kPoint)   ? CommandLine::Mode::Point
                : seen.Given(kInput) ? CommandLine::Mode::Stream
                                     : CommandLine::Mode::Folder;
  return result;
}

std::string VersionText() {
  // ORTAVA_VERSION has to be a macro that expands to a string literal: it is joined to its
  // neighbours by the compiler, and a variable in its place would not compile.
  return std::string(kProgram) + " " ORTAVA_VERSION " (Ortava, model TELLUMAP 2008Z)\n";
}

const char* UsageText() {
  // A raw string: quotes, backslashes and line breaks are printed as written, and the text ends at
  // the first closing parenthesis followed directly by a double quote, so that pair must not occur
  // inside it. The limits and format lists are plain text here, such as 1 to 64 threads, whereas
  // the refusals above build theirs from kMostThreads and the format tables; a change there has to
  // be repeated by hand. The pointer refers to static storage and is not to be freed.
  return R"(Użycie: tellumap_2008Z-batch --frame 1|2|3 [--tasks LISTA] [FOLDER...]
  albo  tellumap_2008Z-batch -f 1|2|3 --task N --input PLIK|- --output PLIK|-
  albo  tellumap_2008Z-batch -f 1|2|3 --task N --point REKORD [--explain]
  albo  tellumap_2008Z-batch --export-model PLIK [--frame 1|2|3] [--model PLIK] [FOLDER]

Oblicza anomalie wysokości z modelu quasi-geoidy TELLUMAP 2008Z tak jak
przycisk OBLICZAJ programu tellumap_2008Z, ale bez okien. W FOLDERZE roboczym
(domyślnie w folderze, w którym leży ten program, nie w bieżącym) czyta model
tellumap_2008Z.bin i pliki danych, i tam zapisuje pliki wyników:

  zadanie 1   bl     -> bln       anomalia wysokości N' w wybranym układzie
  zadanie 2   blh_e  -> blh_n.1   wysokości normalne     Hn = He - N'
  zadanie 3   blh_n  -> blh_e.1   wysokości elipsoidalne He = Hn + N'

Wielkość liter w nazwach plików nie ma znaczenia (BL to bl). Zadanie, którego
pliku danych brak albo którego nie wybrano, nie zmienia swojego pliku wyników.
Z opcjami --task, --input i --output jedno zadanie czyta dowolny plik albo
standardowe wejście i pisze dowolny plik albo standardowe wyjście; z opcją
--point oblicza jeden punkt; FOLDER daje im wtedy tylko model. Wiersze
wyników są zawsze te same co w plikach wyników folderu. Kilka FOLDERÓW
wykonuje się po kolei (bez --task, --report, --csv, --geojson, --sheet,
--gis, --map i --export-model); wiersze podsumowania zaczynają się wtedy od
ścieżki folderu, a kod wyjścia jest najgorszym z kodów folderów (1, 2, 3, 4,
5, 0 w tej kolejności).

Opcje:
  -f, --frame 1|2|3   układ odniesienia wysokości elipsoidalnych (wymagany):
                        1  ETRF-89(PL)
                        2  ETRF-2005 ep.2008.13
                        3  ETRF-2000 ep.2011 (układ modelu, N' = N)
  -t, --tasks LISTA   numery zadań folderu do wykonania, rozdzielone
                      przecinkami (domyślnie 1,2,3)
  --model PLIK        model z PLIKU zamiast z pliku tellumap_2008Z.bin
                      FOLDERU; jeden model służy wielu folderom i zadaniom.
                      Bez tej opcji to samo daje zmienna środowiska
                      ORTAVA_MODEL=PLIK; komunikat "model: PLIK" podaje
                      wtedy model, którego użyto
  --task N            jedno zadanie N (1, 2 albo 3) z --input do --output
                      albo dla punktu --point, zamiast zadań folderu
  --input PLIK|-      plik danych zadania --task; - to standardowe wejście
  --output PLIK|-     plik wyników zadania --task; - to standardowe wyjście.
                      PLIK powstaje w całości albo wcale, jak pliki wyników
                      folderu
  --point REKORD      wiersz wyników jednego punktu na standardowym wyjściu;
                      REKORD to wiersz danych zadania --task, np.
                      'A100 51 32 19.85593 19 36 3.24319' (w zadaniach 2 i 3
                      z wysokością jako ósmym polem)
  --explain           z --point: przed wierszem wyników kolejne kroki
                      obliczenia (B i L w sekundach, R i S, oczko siatki, węzły
                      i ich wagi, N, dla układów 1 i 2 współrzędne
                      prostokątne przed i po transformacji, h' i N')
  --report PLIK       raport pochodzenia wyników w JSON: program i wersja,
                      model (ścieżka, rozmiar, SHA-256), układ, dla każdego
                      wykonanego zadania pliki danych i wyników (ścieżki,
                      rozmiary, SHA-256), liczby wierszy podsumowania,
                      rekordy do sprawdzenia i kodowanie danych, początek
                      i koniec (UTC, ISO 8601), kod wyjścia
  --csv PLIK          tabela punktów w CSV (RFC 4180, UTF-8, wiersz
                      nagłówka): po wierszu na rekord każdego wykonanego
                      zadania; obok PLIK.csvt i PLIK.prj
  --geojson PLIK      punkty w GeoJSON (RFC 7946) do otwarcia w QGIS: po
                      obiekcie na rekord
  --sheet PLIK        tabela --csv dla arkusza w polskich ustawieniach
                      (Excel, LibreOffice Calc): pola rozdzielone
                      średnikami, liczby z przecinkiem dziesiętnym, UTF-8
                      ze znacznikiem kolejności bajtów; otwiera się od razu
                      w kolumnach
  --gis PLIK          punkty w pliku GIS, format według rozszerzenia: .gpkg
                      (GeoPackage, warstwa na zadanie), .shp (Shapefile,
                      UTF-8), .fgb (FlatGeobuf), .kml (warstwa na zadanie),
                      .geojson i .csv (te dwa to pliki --geojson i --csv);
                      kolumny jak w --csv
  --gis-crs EPSG:N    układ współrzędnych pliku --gis (domyślnie EPSG:4258,
                      ETRS89; np. EPSG:2180 PL-1992, EPSG:2176 do 2179
                      PL-2000 strefy 5 do 8); .geojson i .kml mają zawsze
                      WGS 84, .csv zawsze B i L w ETRS89
  --export-model PLIK model jako raster: .tif (GeoTIFF, N w metrach,
                      float64), .gtx (siatka PROJ dla vgridshift, float32)
                      albo .vrt (VRT GDAL czytający sam plik modelu); EPSG:4258,
                      środki pikseli w węzłach siatki. Bez --frame siatka
                      taka, jak zapisana: N dla wysokości elipsoidalnych
                      w ETRF-2000 ep.2011 (układ modelu); z --frame 1 albo 2
                      N' tego układu w każdym węźle, obliczone jak
                      w zadaniu 1 (nie dla .vrt). Układ podaje opis pliku
                      (FRAME; dla .gtx w pliku .gtx.aux.xml obok)
  --map PLIK          mapa przebiegu na stronie A4 (.png 150 dpi, .svg, .pdf):
                      punkty zadania z marginesem, N modelu w kolorach z
                      opisanymi warstwicami, granica siatki, siatka stopni
                      (na małej mapie także siatka kilometrowa PL-1992),
                      podziałka, punkty według stanu (obliczone, poza
                      obszarem, błędne z położeniem) z nazwami, które się
                      mieszczą; tytuł z folderem albo plikami, układem, datą
                      i SHA-256 modelu; legenda z liczbami punktów zadań
  --map-extent job|model
                      zasięg mapy --map: punkty zadania (job, domyślnie)
                      albo cały obszar modelu (model)
  --threads N         liczba wątków obliczeń, od 1 do 64 (domyślnie liczba
                      procesorów dostępnych programowi, najwyżej 16);
                      wyniki od niej nie zależą
  --lf                wiersze wyników kończą się znakiem LF, jak w potokach
                      uniksowych (domyślnie CR LF, jak w plikach wyników)
  --coordinates dms|deg|pl2000|pl2000:S|pl1992
                      postać B i L w rekordach danych: dms to stopnie,
                      minuty i sekundy (domyślnie); deg to B i L w stopniach
                      dziesiętnych (A100 51.538848869 19.600900886); pl2000
                      to x i y w metrach układu PL-2000 (x na północ, y na
                      wschód; strefa 5 do 8 z pierwszej cyfry y albo stała
                      :S), pl1992 to x i y układu PL-1992. Współrzędne
                      płaskie przelicza na B i L (GRS80, ETRS89) biblioteka
                      PROJ (EPSG:2176 do 2180). Zamienionych x i y nie da
                      się ogólnie rozpoznać (w PL-1992 trafiają nieraz do
                      Polski): położenie punktów pokazuje --map
  --spreadsheet       dane z arkusza: pola rozdzielone separatorem, który
                      pokazują pierwsze wiersze pliku (średnik albo
                      tabulator; przecinek, gdy liczby mają kropkę;
                      inaczej odstępy), podanym w podsumowaniu, w
                      cudzysłowach albo bez (RFC 4180; koniec wiersza
                      w cudzysłowie należy do pola, do 10 wierszy, a w
                      wierszu wyników jest odstępem; cudzysłów niezamknięty
                      w żadnym z nich daje rekord błędny); przecinek
                      między cyframi jest wtedy separatorem dziesiętnym;
                      pierwszy wiersz bez żadnej cyfry to nagłówek,
                      pomijany (liczony jako nagłówek); łączy się z każdą
                      --coordinates
  -h, --help          ten opis
  -V, --version       wersja programu (także -v)

Komunikaty i podsumowanie:
  Komunikaty obliczeń trafiają na standardowe wyjście, każdy w osobnym
  wierszu, w kolejności obliczeń; błędy wywołania na standardowe wyjście
  błędów. Z opcjami --input i --output komunikaty, podsumowanie i pasek
  postępu trafiają na standardowe wyjście błędów, a standardowe wyjście
  niesie same wiersze wyników. Na terminalu długie zadanie pokazuje na
  standardowym wyjściu błędów pasek postępu.

  Po komunikacie końcowym każde wykonane zadanie ma wiersz podsumowania:
    zadanie 1 (bl -> bln): 6 wierszy: 4 obliczone, 1 błędny rekord,
    1 poza obszarem, 0 pustych
  (w jednym wierszu). Puste to wiersze pominięte bez wyniku: pusty, z jednym
  polem albo o nazwie 0; nagłówek arkusza jest liczony osobno. Gdy rekord
  błędny albo poza obszarem ma przecinek między cyframi (19,85593),
  podsumowanie przypomina, że przecinek rozdziela pola, a separatorem
  dziesiętnym jest kropka, i że dane z arkusza czyta --spreadsheet.

  Wiersze do sprawdzenia podsumowanie wymienia wierszami "  uwaga: ...",
  każdy rodzaj z liczbą wierszy i numerem pierwszego: przecinek między
  cyframi rozdzielił liczbę na dwa pola (np. wysokość 181,25 czytana jako
  181), minuty lub sekundy równe 60 lub większe, różne nazwy równe po
  skróceniu do 16 bajtów, nazwa z bajtami spoza kodowania wiersza, wiersz
  w innym kodowaniu niż większość wierszy, nazwa UTF-8 ucięta po 16 bajtach
  w środku litery, liczba po polach, które czyta postać rekordu (stopnie, minuty
  i sekundy przy --coordinates deg, wysokość w bl), wysokość poniżej -50 m
  albo powyżej 3000 m (ląd Polski leży od około -2 m do 2499 m, quasi-geoida
  28 m do 45 m nad elipsoidą: taka wysokość jest pewnie w milimetrach),
  wiersz pominięty tylko dlatego, że jego nazwą jest 0, wiersz z cyframi,
  który nie jest rekordem (jedno pole), i niezamknięty cudzysłów arkusza.
  Pliki wyników się nie zmieniają; raport podaje te liczby (warnings),
  a okna programu pokazują je w jednym komunikacie po " koniec obliczeń ".

Wiersze wyników dla --coordinates deg, pl2000 i pl1992:
  nazwa (16 bajtów, do prawej), po odstępie każde pole współrzędnych tak jak
  w danych, w zadaniach 2 i 3 po odstępie wysokość tak jak w danych, dalej
  jak w wierszu zwykłym: odstęp, wartość (7 albo 8 znaków, 3 miejsca po
  kropce), odstęp, w zadaniu 2 " KRONSTADT-86 z ", etykieta układu, np.
              A100 51.538848869 19.600900886 180  145.518  KRONSTADT-86 z  ETRF-89(PL)
  Wiersze punktów poza obszarem i rekordów błędnych są takie jak zwykle.
  Z --spreadsheet i dms wiersze wyników są zwykłymi wierszami (sekundy
  z kropką).

Kodowanie plików danych:
  Każdy wiersz pliku danych, także strumienia, ocenia się osobno: wiersz,
  który jest poprawnym UTF-8 i ma bajty spoza ASCII, jest czytany jako
  UTF-8, każdy inny jako Windows-1250; tak powstają nazwy i wiersze w CSV,
  GeoJSON i komunikatach. Uwaga wskazuje pierwszy
  wiersz w kodowaniu mniejszości wierszy, a raport (encoding) podaje
  kodowanie większości. Znacznik kolejności bajtów UTF-8 na początku pliku
  nie należy do pierwszego rekordu. Pliki wyników powtarzają bajty nazw
  z danych; nazwa ma w nich pierwsze 16 bajtów (do prawej w 16 bajtach,
  jak w układzie standardowym), więc nazwa UTF-8 spoza ASCII zajmuje mniej
  kolumn.

Pliki CSV i GeoJSON:
  Po wierszu (obiekcie) na każdy rekord wykonanych zadań, poza pustymi,
  z kolumnami: task (zadanie), name (cała nazwa punktu tak jak w danych,
  w UTF-8, także rekordu błędnego), name16 (jej pierwsze 16 bajtów, jak
  w wierszu wyników; rozcięta litera jako U+FFFD), latitude i longitude (B i L w stopniach dziesiętnych,
  9 miejsc; puste, gdy rekord nie ma sensownego położenia), coordinates
  (pola współrzędnych tak jak w danych, poza rekordem błędnym), height
  (wysokość z danych, zadania 2 i 3), n (N' w wybranym układzie,
  3 miejsca), normal_height (Hn zadania 2) i ellipsoidal_height (He
  zadania 3) tak jak w pliku wyników, status (ok, outside: poza obszarem, faulty: rekord
  błędny), frame (etykieta układu) i line (cały wiersz rekordu błędnego).
  Liczby są liczbami, teksty tekstami; brak wartości to pusta komórka
  (null w GeoJSON). Nazwa (także name16) albo wiersz zaczynający się od =, +, -, @,
  tabulacji albo CR jest w cudzysłowie i poprzedzony znakiem ', aby arkusz
  nie wziął go za formułę. Obok pliku CSV powstają PLIK.csvt (typy kolumn,
  longitude i latitude jako CoordX i CoordY) i PLIK.prj (ETRS89,
  EPSG:4258), więc GDAL i QGIS czytają go od razu jako punkty. GeoJSON
  ma obiekty typu Point o współrzędnych [L, B], a rekordy bez położenia
  z geometrią null; programy GIS biorą je jako WGS 84, co w tej skali jest
  tym samym co ETRS89.
  Pliki --report, --csv, --geojson, --sheet, --gis, --map i --export-model
  (z plikami towarzyszącymi, np. .shx, .dbf, .prj, .cpg obok .shp) powstają w całości
  albo wcale; taki, który byłby zarazem modelem, plikiem danych albo plikiem
  wyników przebiegu, nie jest zapisywany. Plik --gis z towarzyszącymi
  powstaje od razu w folderze docelowym (nic w TMPDIR) i zajmuje swoje
  miejsce razem z nimi po obliczeniach.
  FlatGeobuf nie ma rekordów bez położenia.
  Opcje --gis, --map i --export-model .tif/.gtx korzystają z modułu
  libortava_gis.so (GDAL) z folderu programu.

Plik wyników jest zastępowany w całości dopiero wtedy, gdy zadanie zapisało
jego ostatni wiersz i zapisało go na dysk; zadanie przerwane (błąd, Ctrl-C,
sygnał, brak pamięci, zanik zasilania) zostawia poprzedni plik wyników bez
zmian. Gdy plik wyników jest dowiązaniem symbolicznym, zastępowany jest plik,
na który ono wskazuje. Nie jest zapisywany plik wyników, który jest zarazem
plikiem modelu, plikiem danych (także przez standardowe wejście lub wyjście)
albo innym plikiem wyników przebiegu, istniejący plik, którego użytkownik nie
może zapisywać, folder ani urządzenie blokowe.

Kod wyjścia:
  0   obliczenia zakończone, każdy rekord obliczony
  1   zgłoszono błąd odczytu lub zapisu pliku (błąd, który przerwał
      zadanie, zostawia pliki --csv, --geojson, --sheet, --gis i --map bez
      zmian), plik wyników był zarazem plikiem modelu, danych albo wyników,
      albo strumień - był zamknięty (pozostałe zadania wykonano), albo
      zabrakło pamięci ("*** Brak pamięci"; wyniki zadań zakończonych
      wcześniej są nowe, pozostałe pliki wyników bez zmian, a pliki --csv,
      --geojson, --sheet, --gis, --map i --report nie są zapisywane)
  2   błędne wywołanie, także opcja powtórzona z inną wartością
  3   brak pliku modelu albo plik modelu niekompletny lub nieczytelny
  4   brak zbioru danych albo nie wykonano żadnego zadania (żaden wybrany
      plik danych nie istnieje)
  5   obliczenia zakończone, ale są rekordy do obejrzenia: błędne, poza
      obszarem albo obliczone z uwagą (rekordy do sprawdzenia)
  141 z --output -: standardowe wyjście zamknięte przez czytającego (np.
      head); przebieg kończy się bez komunikatu, jak filtr zabity sygnałem
      SIGPIPE, a pliki --report, --csv, --geojson, --sheet, --gis i --map
      pozostają bez zmian
  Kody 1 do 4 mają pierwszeństwo przed kodem 5.

Przykłady:
  Zadanie 1 w układzie ETRF-89(PL); plik /pomiary/obiekt7/bl zawiera
      A100 51 32 19.85593 19 36  3.24319
      A101 51 32 13.75670 19 36  4.91254
      A102 51 33  3.42279 19 36 23.41994
      A103 51 33 16.39394 19 36 24.82069

  $ tellumap_2008Z-batch --frame 1 --tasks 1 /pomiary/obiekt7
  /pomiary/obiekt7/bl->/pomiary/obiekt7/bln
   koniec obliczeń 
  zadanie 1 (bl -> bln): 4 wiersze: 4 obliczone, 0 błędnych rekordów, 0 poza obszarem, 0 pustych

  i plik /pomiary/obiekt7/bln zawiera
              A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-89(PL)
              A101 51 32 13.75670 19 36  4.91254  34.488  ETRF-89(PL)
              A102 51 33  3.42279 19 36 23.41994  34.426  ETRF-89(PL)
              A103 51 33 16.39394 19 36 24.82069  34.410  ETRF-89(PL)

  Zadanie 2: wysokość elipsoidalna jako ósme pole wiersza blh_e,
      A100 51 32 19.85593 19 36  3.24319 180.000
  daje w blh_n.1 wysokość normalną Hn = 180.000 - 34.482:
              A100 51 32 19.85593 19 36  3.24319  145.518  KRONSTADT-86 z  ETRF-89(PL)

  Wszystkie zadania w układzie ETRF-2000 ep.2011, w folderze programu:
  $ tellumap_2008Z-batch --frame 3

  Zadania 2 i 3 w układzie ETRF-2005 ep.2008.13, w bieżącym folderze:
  $ tellumap_2008Z-batch --frame 2 --tasks 2,3 .

  Jeden model dla wielu zadań, w potoku, z raportem i warstwą dla QGIS:
  $ cat punkty.txt | tellumap_2008Z-batch --frame 1 \
        --model /modele/tellumap_2008Z.bin --task 2 --input - --output - \
        --report raport.json --geojson punkty.geojson > wyniki.txt

  Punkty w GeoPackage w układzie PL-1992, do otwarcia w QGIS:
  $ tellumap_2008Z-batch --frame 1 --gis punkty.gpkg --gis-crs EPSG:2180

  Model jako siatka PROJ i wysokość normalna z cct:
  $ tellumap_2008Z-batch --export-model tellumap_2008Z.gtx
  $ echo '19.6009 51.5388 180 0' | cct +proj=vgridshift +grids=./tellumap_2008Z.gtx

  Jeden punkt i jego obliczenie krok po kroku:
  $ tellumap_2008Z-batch --frame 1 --task 1 --explain \
        --point 'A100 51 32 19.85593 19 36 3.24319'
)";
}

}  // namespace ortava::batch
