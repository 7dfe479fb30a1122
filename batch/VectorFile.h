// A --gis file: the points of a run in any vector format that GDAL writes,
// made in memory by the GIS module while the tasks run and put in place,
// with its companions, when the run is over.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "batch/GisFormats.h"
#include "batch/GisOutput.h"
#include "batch/gis/GisModule.h"

namespace ortava::batch {

class VectorFile : public GisOutput {
 public:
  // `epsg`: the coordinate system of the points written.
  VectorFile(const gis::Module& module, const VectorFormat& format, int epsg, std::filesystem::path path);

  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  std::vector<std::filesystem::path> paths() const override;
  std::optional<std::string> Close() override;
  void Abandon() override { writer_.reset(); }

 private:
  const VectorFormat& format_;
  std::filesystem::path path_;
  std::string openError_;
  std::unique_ptr<gis::VectorWriter> writer_;
  bool started_ = false;
  std::unique_ptr<RecordListener> listener_;
};

}  // namespace ortava::batch
