// tellumap_2008Z-batch: one computation of the program from a terminal.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "CommandLine.h"
#include "ConsoleServices.h"
#include "ExitStatus.h"
#include "ProgramFolder.h"
#include "StandardDescriptors.h"
#include "TaskDefinitions.h"
#include "TaskRunner.h"

namespace {

using namespace ortava::batch;
using ortava::RunEnd;

// The messages are the run's report: losing them is a fault too.
int FinishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("tellumap_2008Z-batch: błąd zapisu na standardowe wyjście\n", stderr);
    return status == kSuccess ? kFault : status;
  }
  return status;
}

// The inputs of the ticked tasks, for a run in which none of them ran.
std::string NoTaskRanText(const ortava::ComputationSettings& settings, const std::array<bool, 3>& tasks) {
  std::string text = "*** Nie wykonano żadnego zadania; szukano plików danych:";
  const char* separator = " ";
  for (std::size_t k = 0; k < ortava::kTasks.size(); ++k) {
    if (!tasks[k]) continue;
    text += separator + (settings.folder / ortava::kTasks[k].inputName).string();
    separator = ", ";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  ortava::OpenMissingStandardDescriptors();
  // A reader that goes away or a file-size limit becomes a failed write that
  // is reported, instead of a silent end in the middle of the run.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);

  CommandLine commandLine = ParseCommandLine(argc, argv);
  switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
      std::fputs(UsageText(), stdout);
      return FinishOutput(kSuccess);
    case CommandLine::Action::ShowVersion:
      std::fputs(VersionText().c_str(), stdout);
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
    settings.folder = ProgramFolder(error);
    if (error) {
      std::fprintf(stderr, "tellumap_2008Z-batch: nie można ustalić folderu programu (%s)\n",
                   error.message().c_str());
      return kFault;
    }
  }

  int status;
  {
    ConsoleServices services(commandLine.tasks, isatty(STDERR_FILENO) == 1);
    try {
      RunEnd end = ortava::TaskRunner(settings, services);
      if (end == RunEnd::NoTaskRan) services.ShowInformation(NoTaskRanText(settings, commandLine.tasks));
      status = StatusOf(end);
    } catch (const std::bad_alloc&) {
      // The new results were dropped on the way out: the old ones are whole.
      services.ShowInformation("*** Brak pamięci");
      status = kFault;
    }
  }
  return FinishOutput(status);
}
