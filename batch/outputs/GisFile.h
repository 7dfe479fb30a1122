// A CSV table or a GeoJSON layer of the points of a run, written beside the
// result files while the tasks run: one row or feature per record. Beside a
// CSV table lie its column types (.csvt, with the coordinates marked) and its
// coordinate system (.prj, ETRS89), so that GIS software reads it as points.
// A sheet is the CSV table for a spreadsheet in a Polish locale: semicolons,
// decimal commas, UTF-8 with a byte-order mark, nothing beside it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/outputs/GisOutput.h"
#include "tasks/run/OutputFiles.h"

namespace ortava::batch {

class GisFile : public GisOutput {
 public:
  enum class Format { Csv, GeoJson, Sheet };

  GisFile(Format format, std::filesystem::path path) : format_(format), path_(std::move(path)) {}

  // The file and its companions, committed together: opened before the
  // first task, so that a run that ends before its tasks leaves no file
  // behind and one that clashes with a file of the run is refused before
  // anything is computed.
  std::optional<std::string> Reserve(ProtectedFiles& files) override;
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  std::optional<std::string> Close() override;
  void Abandon() override { files_.Abandon(); }
  const std::vector<std::filesystem::path>& Files() const override { return files_.paths(); }

 private:
  Format format_;
  std::filesystem::path path_;
  OutputFiles files_;  // the table, then its .csvt and .prj
  bool started_ = false;
  bool anyRow_ = false;
  std::unique_ptr<RecordListener> listener_;
};

// The coordinate system of the GIS outputs' latitudes and longitudes,
// ETRS89 (EPSG:4258), as the text of a .prj file: WKT 1 with the EPSG codes,
// by which GIS software knows it.
inline constexpr std::string_view kEtrs89Projection =
    "GEOGCS[\"ETRS89\",DATUM[\"European_Terrestrial_Reference_System_1989\",SPHEROID[\"GRS 1980\",6378137,"
    "298.257222101,AUTHORITY[\"EPSG\",\"7019\"]],AUTHORITY[\"EPSG\",\"6258\"]],PRIMEM[\"Greenwich\",0,"
    "AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
    "AXIS[\"Latitude\",NORTH],AXIS[\"Longitude\",EAST],AUTHORITY[\"EPSG\",\"4258\"]]";

}  // namespace ortava::batch
