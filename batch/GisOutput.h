// A file of the points of a run for GIS software, made while the tasks run
// and put in place when the run is over, unless it would replace a file of
// the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tasks/run/RecordOutput.h"

namespace ortava::batch {

class GisOutput : public RecordOutput {
 public:
  // The files that Close puts in place by their names, checked then against
  // the files of the run, the one named first; none for an output that
  // reserved its files through OutputFiles when the run began.
  virtual std::vector<std::filesystem::path> paths() const = 0;
  // Ends the files, if a task started them, and puts them in their places;
  // the message of a failure, and then every earlier file stays as it was.
  virtual std::optional<std::string> Close() = 0;
  // Drops the files; every earlier file stays as it was.
  virtual void Abandon() = 0;
};

}  // namespace ortava::batch
