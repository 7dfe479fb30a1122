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
};

ExitStatus StatusOf(RunEnd end);

// A fault outranks missed records, never the statuses 2 to 4.
int WithFault(int status);

}  // namespace ortava::batch
