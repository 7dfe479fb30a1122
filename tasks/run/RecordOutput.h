// A further output of a run beside the result files (a table, a map layer, a
// count of some kind of line): every task that runs feeds it the rows that its
// listener gives for the task's lines, in input order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/RecordComputation.h"

namespace ortava {

class RecordOutput {
 public:
  virtual ~RecordOutput() = default;

  // Once every task's files are open, before the first task: an output that
  // writes files opens them here, through OutputFiles against the run's
  // `files`. The message of a refusal or failure, which the runner tells;
  // the output then gets no rows, and the run ends with a fault.
  virtual std::optional<std::string> Reserve(ProtectedFiles& /*files*/) { return std::nullopt; }

  // The listener for the lines of the task about to run; used until it ends,
  // by every computing thread at once.
  virtual const RecordListener& ListenerFor(const TaskComputation& computation) = 0;
  // Rows of that task, in input order. A failure is the output's own to keep
  // and to report when the run is over. Called on the writer thread only.
  virtual void Write(std::string_view rows) = 0;
};

}  // namespace ortava
