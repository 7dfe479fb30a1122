// tellumap_2008Z-batch: one computation of the program from a terminal.
#include <signal.h>

#include <cstdio>

#include "batch/BatchRun.h"
#include "batch/CommandLine.h"
#include "batch/ExitStatus.h"
#include "tasks/run/MemoryLimit.h"
#include "tasks/run/StandardDescriptors.h"
#include "tasks/run/TemporaryNameCleanup.h"

namespace {

using namespace ortava;
using namespace ortava::batch;

// The messages are the run's report: losing them is a fault too.
int FinishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("tellumap_2008Z-batch: błąd zapisu na standardowe wyjście\n", stderr);
    return WithFault(status);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  OpenMissingStandardDescriptors();
  FitAllocatorToTheRun();
  // A reader that goes away or a file-size limit becomes a failed write that
  // is reported, instead of a silent end in the middle of the run.
  (void)::signal(SIGPIPE, SIG_IGN);  // fails only for a signal that does not exist
  (void)::signal(SIGXFSZ, SIG_IGN);
  RemoveWatchedNamesOnSignals();  // after the two above, which it leaves as they are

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

  return FinishOutput(RunBatch(commandLine));
}
