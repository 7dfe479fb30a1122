// The options of tellumap_2008Z-batch.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameAdjustment.h"
#include "tasks/records/InputForm.h"
#include "tasks/run/ThreadCount.h"

namespace ortava::batch {

struct CommandLine {
  enum class Action { Run, ShowHelp, ShowVersion, UsageError };
  // What a run does: the folder's tasks, one task from --input to --output,
  // one --point, or the model written as a raster (--export-model).
  enum class Mode { Folder, Stream, Point, ExportModel };
  Action action = Action::Run;
  Mode mode = Mode::Folder;
  std::string error;  // for UsageError: the lines for standard error
  FrameOption frame = FrameOption::Etrf89PL;
  std::array<bool, 3> tasks{true, true, true};  // tasks 1, 2, 3 ticked (Folder)
  // The working folders, run one after another; none: the program's folder.
  std::vector<std::filesystem::path> folders;
  std::optional<std::filesystem::path> model;  // --model: instead of the folder's model file
  int task = 0;                                // --task: 1, 2 or 3 (Stream, Point)
  std::string input, output;                   // --input, --output: a path or kStandardStream
  std::string point;                           // --point: one input line (Point)
  bool explain = false;                        // --explain (Point)
  std::optional<std::filesystem::path> report, csv, geojson;
  std::optional<std::filesystem::path> sheet;  // --sheet: the --csv table for a Polish spreadsheet
  std::optional<std::filesystem::path> gis;    // --gis: in a format that GDAL writes
  int gisCrs = 4258;                           // --gis-crs EPSG:N; ETRS89 unless given
  std::optional<std::filesystem::path> exportModel;
  std::optional<FrameOption> exportFrame;      // --frame with --export-model: N' of that frame
  std::optional<std::filesystem::path> map;    // --map: a picture of the run
  bool mapWholeModel = false;                  // --map-extent model: the model's whole area
  std::size_t threads = DefaultThreadCount();  // threads that compute the lines
  bool lfLineEnds = false;                     // --lf: result lines end in LF, not CR LF
  InputForm form;                              // --coordinates and --spreadsheet
};

CommandLine ParseCommandLine(int argc, char** argv);

// The text of --help and of --version.
const char* UsageText();
std::string VersionText();

}  // namespace ortava::batch
