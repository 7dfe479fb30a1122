#include "batch/gis/ModelRaster.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/gis/GdalError.h"
#include "batch/gis/GivenFiles.h"

namespace ortava::batch::gis {
namespace {

constexpr double kStep = 0.01;             // degrees between nodes
constexpr double kSouth = 48, kWest = 13;  // node (0, 0)
constexpr double kUnitsPerMetre = 100000;  // a division gives the double nearest to the value

struct DatasetClose {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

}  // namespace

bool WriteModelRaster(const ExportedModel& exported, const WriterFile& file, std::string& error) {
  const ModelValues& model = exported.model;
  const bool tiff = file.extension == "tif";
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);  // the program tells the user; GDAL's warnings are its own
  // Every file written is one that the program reserved: GDAL makes no
  // .aux.xml of its own beside it.
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(tiff ? "GTiff" : "GTX");
  if (!driver) {
    error = "GDAL bez sterownika " + std::string(tiff ? "GTiff" : "GTX");
    return false;
  }
  GivenFiles files("model", std::span(&file, 1));
  if (!files.Opened(error)) return false;
  const GDALDataType type = tiff ? GDT_Float64 : GDT_Float32;
  const char* const tiffOptions[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
  std::unique_ptr<GDALDataset, DatasetClose> dataset(
      driver->Create(files.Name(file.extension).c_str(), model.columns, model.rows, 1, type,
                     const_cast<char**>(tiff ? tiffOptions : nullptr)));
  if (!dataset) {
    error = GdalError("nie można utworzyć rastra", files);
    return false;
  }
  // The nodes are points; the raster's corner lies half a step beyond them.
  if (tiff) dataset->SetMetadataItem(GDALMD_AREA_OR_POINT, GDALMD_AOP_POINT);
  const double north = kSouth + (model.rows - 1) * kStep;
  double transform[6] = {kWest - kStep / 2, kStep, 0, north + kStep / 2, 0, -kStep};
  dataset->SetGeoTransform(transform);
  OGRSpatialReference etrs89;
  etrs89.importFromEPSG(4258);
  dataset->SetSpatialRef(&etrs89);
  // Which frame the heights of N are in: the grid as stored, or N' of another.
  const std::string frame(exported.frameLabel);
  if (tiff) {
    dataset->SetMetadataItem("TIFFTAG_IMAGEDESCRIPTION",
                             ("TELLUMAP 2008Z: N [m], ellipsoidal heights in " + frame).c_str());
    dataset->SetMetadataItem("FRAME", frame.c_str());
  }
  GDALRasterBand* band = dataset->GetRasterBand(1);
  band->SetUnitType("m");
  band->SetDescription("N");
  std::vector<double> row(std::size_t(model.columns));
  for (int y = 0; y < model.rows; ++y) {  // the raster's first row is the northern one
    const int modelRow = model.rows - 1 - y;
    for (int k = 0; k < model.columns; ++k) {
      row[std::size_t(k)] =
          exported.metres
              ? exported.metres[std::size_t(modelRow) * std::size_t(model.columns) + std::size_t(k)]
              : model.Value(modelRow, k) / kUnitsPerMetre;
    }
    if (band->RasterIO(GF_Write, 0, y, model.columns, 1, row.data(), model.columns, 1, GDT_Float64, 0, 0) !=
        CE_None) {
      error = GdalError("błąd zapisu rastra", files);
      return false;
    }
  }
  CPLErrorReset();
  dataset.reset();  // GDAL writes the last of the file as it closes it, telling a failure as its last error
  if (CPLGetLastErrorType() >= CE_Failure) {
    error = GdalError("raster nie powstał", files);
    return false;
  }
  if (std::string unwritten; !files.Written(unwritten)) {
    error = "błąd zapisu: " + unwritten;
    return false;
  }
  return true;
}

}  // namespace ortava::batch::gis
