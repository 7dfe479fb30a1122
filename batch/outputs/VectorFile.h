// A --gis file in a format that GDAL writes: the points of a run, written by
// the GIS module while the tasks run straight into the new files that the
// run's output path reserved for it and its companions, and put in place
// together when the run is over.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "batch/gis/GisModule.h"
#include "batch/outputs/GisFormats.h"
#include "batch/outputs/GisOutput.h"
#include "tasks/run/OutputFiles.h"

namespace ortava::batch {

class VectorFile : public GisOutput {
 public:
  // `epsg`: the coordinate system of the points written.
  VectorFile(const gis::Module& module, const VectorFormat& format, int epsg, std::filesystem::path path)
      : module_(module), format_(format), epsg_(epsg), path_(std::move(path)) {}

  // The file and its companions, reserved before the first task, and the
  // module's writer into them.
  std::optional<std::string> Reserve(ProtectedFiles& files) override;
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  std::optional<std::string> Close() override;
  void Abandon() override;
  const std::vector<std::filesystem::path>& Files() const override { return files_.paths(); }

 private:
  const gis::Module& module_;
  const VectorFormat& format_;
  int epsg_;
  std::filesystem::path path_;
  OutputFiles files_;  // the file, then its companions
  std::unique_ptr<gis::VectorWriter> writer_;
  bool started_ = false;
  std::unique_ptr<RecordListener> listener_;
};

}  // namespace ortava::batch
