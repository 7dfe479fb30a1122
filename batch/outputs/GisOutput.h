// A file of the points of a run for GIS software, reserved through the
// run's output path before the first task (RecordOutput::Reserve), made
// while the tasks run and put in place when the run is over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tasks/run/RecordOutput.h"

namespace ortava::batch {

class GisOutput : public RecordOutput {
 public:
  // Ends the files, if a task started them, and puts them in their places;
  // the message of a failure, and then every earlier file stays as it was.
  virtual std::optional<std::string> Close() = 0;
  // Drops the files; every earlier file stays as it was.
  virtual void Abandon() = 0;
  // The files reserved, none when the reservation was refused.
  virtual const std::vector<std::filesystem::path>& Files() const = 0;
};

}  // namespace ortava::batch
