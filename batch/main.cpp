// tellumap_2008Z-batch: one computation of the program from a terminal.
#include <unistd.h>

#include <cstdio>

#include "CommandLine.h"
#include "ConsoleServices.h"
#include "ProgramFolder.h"
#include "TaskRunner.h"

namespace {

using ortava::RunEnd;

enum ExitStatus {
  kSuccess = 0,
  kFileFault = 1,
  kUsageError = 2,
  kModelUnusable = 3,
  kNoInputData = 4,
};

int StatusOf(RunEnd end) {
  switch (end) {
    case RunEnd::Completed:
      return kSuccess;
    case RunEnd::CompletedWithFaults:
      return kFileFault;
    case RunEnd::ModelMissing:
    case RunEnd::ModelRefused:
      return kModelUnusable;
    case RunEnd::NoInputData:
      return kNoInputData;
  }
  return kFileFault;
}

// The messages are the run's report: losing them is a file fault too.
int FinishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("tellumap_2008Z-batch: błąd zapisu na standardowe wyjście\n", stderr);
    return status == kSuccess ? kFileFault : status;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using ortava::batch::CommandLine;
  CommandLine commandLine = ortava::batch::ParseCommandLine(argc, argv);
  switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
      std::fputs(ortava::batch::UsageText(), stdout);
      return FinishOutput(kSuccess);
    case CommandLine::Action::ShowVersion:
      std::fputs(ortava::batch::VersionText().c_str(), stdout);
      return FinishOutput(kSuccess);
    case CommandLine::Action::UsageError:
      std::fputs(commandLine.error.c_str(), stderr);
      return kUsageError;
    case CommandLine::Action::Run:
      break;
  }

  ortava::ComputationSettings settings;
  settings.frame = commandLine.frame;
  if (commandLine.folder) {
    settings.folder = *commandLine.folder;
  } else {
    std::error_code error;
    settings.folder = ortava::batch::ProgramFolder(error);
    if (error) {
      std::fprintf(stderr, "tellumap_2008Z-batch: nie można ustalić folderu programu (%s)\n",
                   error.message().c_str());
      return kFileFault;
    }
  }

  RunEnd end;
  {
    ortava::batch::ConsoleServices services(commandLine.tasks, isatty(STDERR_FILENO) == 1);
    end = ortava::TaskRunner(settings, services);
  }
  return FinishOutput(StatusOf(end));
}
