// A CSV table or a GeoJSON layer of the points of a run, written beside the
// result files while the tasks run: one row or feature per record. Beside a
// CSV table lie its column types (.csvt, with the coordinates marked) and its
// coordinate system (.prj, ETRS89), so that GIS software reads it as points.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "tasks/run/RecordOutput.h"
#include "tasks/run/ResultFile.h"

namespace ortava::batch {

class GisFile : public RecordOutput {
 public:
  enum class Format { Csv, GeoJson };

  GisFile(Format format, std::filesystem::path path) : format_(format), path_(std::move(path)) {}

  // The files that a table at `path` is written with, itself first.
  static std::vector<std::filesystem::path> CsvFiles(const std::filesystem::path& path);

  // The file is created when the first task starts, so that a run that ends
  // before its tasks leaves no file behind.
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  // Ends the file, if a task started it, and puts it and its companions in
  // their places; at the first failure, returned, any earlier file of that
  // name stays as it was, and so do the companions not yet written.
  std::error_code Close();
  // Drops the file; any earlier file of that name stays as it was.
  void Abandon() { file_.Abandon(); }
  // Every file that Close writes, the table or layer first.
  std::vector<std::filesystem::path> paths() const;
  // The file that the failure of Close was met in, and whether it was met in
  // creating that file (else in writing it).
  const std::filesystem::path& failedPath() const { return failedPath_; }
  bool failedToCreate() const { return failedToCreate_; }

 private:
  void Append(std::string_view bytes);
  std::error_code WriteCompanion(const std::filesystem::path& path, std::string_view text);

  Format format_;
  std::filesystem::path path_;
  ResultFile file_;
  bool started_ = false;
  bool anyRow_ = false;
  bool failedToCreate_ = false;
  std::filesystem::path failedPath_;
  std::error_code error_;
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
