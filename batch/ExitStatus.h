// The exit status of a batch run: how a run's end maps onto the statuses of
// tasks/run/StatusRanking.h.
#pragma once

#include "tasks/run/StatusRanking.h"
#include "tasks/run/TaskRunner.h"

namespace ortava::batch {

ExitStatus StatusOf(RunEnd end);

// A fault outranks missed records, never the statuses 2 to 4.
int WithFault(int status);

}  // namespace ortava::batch
