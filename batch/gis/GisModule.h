// The GIS module: the outputs that need GDAL or Cairo (vector files of every
// format, the model as a raster, the map of a run), in a library of its own
// that the batch program loads only when a run asks for one of them, so that
// every other run starts without GDAL's hundred libraries. The module turns
// plain data into bytes, or writes them into new files that the program
// reserved through its one output path, and never opens a file that the
// user named: the program puts them in place, with the refusals and the
// whole-or-nothing replacement of every file it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/gis/TypedRows.h"

namespace ortava::batch::gis {

// A new file that the program reserved for the module to write: its
// extension ("shp", "dbf", ...), the name by which a writer reaches the
// reserved file itself (ResultFile::writerPath), and the user's name of the
// file, which messages show.
struct WriterFile {
  std::string extension;
  std::filesystem::path writerPath;
  std::filesystem::path userPath;
};

// The model's values in the model file's order (row 0 at 48°N, column 0 at
// 13°E), in units of 0.00001 m.
struct ModelValues {
  const std::int32_t* values = nullptr;
  int rows = 0, columns = 0;
  std::int32_t Value(int row, int column) const {
    return values[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
  }
};

// The model as an exported raster shows it: N' of a frame at each node in
// metres, in the order of the model's values, written instead of them when
// given; and the frame they are for, in the file's metadata
// ("ETRF-2000 ep.2011" for the grid as stored).
struct ExportedModel {
  ModelValues model;
  const double* metres = nullptr;
  std::string_view frameLabel;
};

// One vector file being made, from rows typed as TypedRows.h describes.
class VectorWriter {
 public:
  virtual ~VectorWriter() = default;
  // The rows of task `task` follow; a format with layers starts the task's own.
  virtual void BeginTask(int task) = 0;
  virtual void AddRows(std::string_view rows) = 0;
  // Ends the files; false, with the reason, when they could not be made.
  virtual bool Finish(std::string& error) = 0;
};

// A located point of the map, in 16 bytes for millions of them: its place
// in units of 1e-7 degree (about a centimetre, far below a pixel of any
// extent that a map shows), its name the `nameBytes` of MapRequest::names
// that follow the names of the points before it.
struct MapPoint {
  static constexpr double kUnitsInDegree = 1e7;
  std::int32_t latitudeUnits = 0, longitudeUnits = 0;
  std::uint32_t nameBytes = 0;
  RowStatus status = RowStatus::Computed;
  std::uint8_t task = 0;

  // By a product, not a quotient: the passes over millions of points take these.
  double latitude() const { return latitudeUnits * (1 / kUnitsInDegree); }
  double longitude() const { return longitudeUnits * (1 / kUnitsInDegree); }
  // Of degrees within ±180, to the nearest unit (a conversion, not libm's call).
  static std::int32_t Units(double degrees) {
    const double units = degrees * kUnitsInDegree;
    return std::int32_t(units < 0 ? units - 0.5 : units + 0.5);
  }
};

struct MapRequest {
  ModelValues model;
  std::span<const MapPoint> points;  // those with a place
  std::string_view names;            // of the points, in UTF-8
  std::string format;                // "png", "svg" or "pdf"
  bool wholeModel = false;           // the model's whole area, not the job's
  std::string title;                 // the job: its folder, or its input and result
  std::string frameLabel;            // "ETRF-89(PL)"
  std::string modelDigest;           // the start of the model file's SHA-256, in hex
  std::string date;                  // of the run, as the legend shows it
};

class Module {
 public:
  // A writer of `files` (the file of `format`, "gpkg", "shp", "fgb" or
  // "kml", and its companions) in the coordinate system EPSG:`epsg`, its one
  // layer (of a format without a layer per task) named `layerName`, and the
  // driver's own unnamed scratch files, if it needs any, in `scratchFolder`;
  // nothing, with the reason, when GDAL cannot make one.
  virtual std::unique_ptr<VectorWriter> OpenVector(std::string_view format, int epsg, std::string layerName,
                                                   std::vector<WriterFile> files,
                                                   const std::filesystem::path& scratchFolder,
                                                   std::string& error) const = 0;
  // Whether EPSG:`epsg` is a two-dimensional horizontal coordinate system
  // (geographic or projected) that PROJ knows; the reason when it is not.
  virtual bool CheckCrs(int epsg, std::string& reason) const = 0;
  // The model into `file` as a GeoTIFF ("tif") or a PROJ vertical grid ("gtx").
  virtual bool ExportModel(const ExportedModel& model, const WriterFile& file, std::string& error) const = 0;
  // The map of a run on an A4 page, as batch/gis/RunMap.h describes it.
  virtual bool DrawMap(const MapRequest& request, std::string& bytes, std::string& error) const = 0;

 protected:
  ~Module() = default;
};

}  // namespace ortava::batch::gis

// The one symbol the program looks up in the module.
extern "C" __attribute__((visibility("default"))) const ortava::batch::gis::Module* OrtavaGisModule();
