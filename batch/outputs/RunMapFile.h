// A --map file: the picture of a run (PNG, SVG or PDF by its extension),
// drawn by the GIS module from the model and the run's located points when
// the run is over.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/gis/GisModule.h"
#include "batch/outputs/GisOutput.h"
#include "batch/outputs/GrowingBuffer.h"
#include "core/GeoidGrid.h"
#include "tasks/run/OutputFiles.h"

namespace ortava::batch {

class RunMapFile : public GisOutput {
 public:
  // What the map shows besides the points: the title's name of the job, and
  // whether its extent is the model's whole area instead of the job's.
  struct Job {
    std::string name;
    bool wholeModel = false;
  };

  // The title shows the SHA-256 of the model as the run loaded it.
  RunMapFile(const gis::Module& module, std::filesystem::path path, Job job)
      : module_(module), path_(std::move(path)), job_(std::move(job)) {}

  // The file, reserved before the first task.
  std::optional<std::string> Reserve(ProtectedFiles& files) override {
    return file_.Open({&path_, 1}, files);
  }
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  std::optional<std::string> Close() override;
  void Abandon() override {
    points_.Clear();
    names_.Clear();
    file_.Abandon();
  }
  const std::vector<std::filesystem::path>& Files() const override { return file_.paths(); }

 private:
  const gis::Module& module_;
  std::filesystem::path path_;
  Job job_;
  OutputFiles file_;
  const GeoidGrid* grid_ = nullptr;  // of the tasks, once one started
  std::string frame_;
  GrowingBuffer points_, names_;  // as ReadMapRows gathers them
  std::unique_ptr<RecordListener> listener_;
};

}  // namespace ortava::batch
