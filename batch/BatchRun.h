// The run of tellumap_2008Z-batch that a parsed command line asks for: the
// folder's tasks, one stream or one point, with the summary, the CSV and
// GeoJSON files and the provenance report, and the refusals that keep the
// files of the run from replacing one another. Messages go to standard
// output (standard error where standard output carries result lines).
#pragma once

#include "batch/CommandLine.h"

namespace ortava::batch {

// The exit status of the run (ExitStatus.h).
int RunBatch(const CommandLine& commandLine);

}  // namespace ortava::batch
