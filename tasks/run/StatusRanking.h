// The exit statuses of tellumap_2008Z-batch, all in one place, and how they
// rank when one call covers several runs (folders, files of a cluster);
// --help and the README describe them. The library exports the ranking.
#pragma once

namespace ortava {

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

// The worse of two runs' statuses: a fault, then a refused call, a missing
// model, no data, records to look at, success. A status not named above
// counts as a fault.
int WorseExitStatus(int a, int b);

}  // namespace ortava
