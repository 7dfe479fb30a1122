// The exit statuses of tellumap_2008Z-batch, all in one place; --help and the
// README describe them.
#pragma once

#include "tasks/run/TaskRunner.h"

namespace ortava::batch {

enum ExitStatus {
  kSuccess = 0,
  kFault = 1,  // a file could not be read or written, a result was a data file, memory ran out
  kUsageError = 2,
  kModelUnusable = 3,  // the model file is missing, short or unreadable
  kNothingDone = 4,    // no input data, or no task ran
  kRecordsMissed = 5,  // the run completed, and some records need a look: faulty, outside the
                       // area, or computed with a warning
  // Standard output closed by its reader in a stream: what a filter killed by
  // SIGPIPE gives (128 + 13), so that a pipeline treats both alike.
  kReaderGone = 141,
};

ExitStatus StatusOf(RunEnd end);

// The worse of two runs' statuses, for a call over several folders: a fault,
// then a refused call, a missing model, no data, records to look at, success.
int WorseStatus(int a, int b);

// A fault outranks missed records, never the statuses 2 to 4.
int WithFault(int status);

}  // namespace ortava::batch
