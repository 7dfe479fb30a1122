// The options of tellumap_2008Z-batch.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "FrameAdjustment.h"

namespace ortava::batch {

struct CommandLine {
  enum class Action { Run, ShowHelp, ShowVersion, UsageError };
  Action action = Action::Run;
  std::string error;  // for UsageError: the lines for standard error
  FrameOption frame = FrameOption::Etrf89PL;
  std::array<bool, 3> tasks{true, true, true};  // tasks 1, 2, 3 ticked
  std::optional<std::filesystem::path> folder;  // the working folder, when given
};

CommandLine ParseCommandLine(int argc, char** argv);

// The text of --help and of --version.
const char* UsageText();
std::string VersionText();

}  // namespace ortava::batch
