// Vector files of the points of a run through GDAL, into the files that the
// program reserved: the driver by the format, one layer per task where the format has layers
// (GeoPackage, KML), else one layer named `layerName` with the task as a
// column; the points in the coordinate system asked for, moved there from
// ETRS89 by PROJ.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "batch/gis/GisModule.h"

namespace ortava::batch::gis {

std::unique_ptr<VectorWriter> OpenVectorLayers(std::string_view format, int epsg, std::string layerName,
                                               std::vector<WriterFile> files,
                                               const std::filesystem::path& scratchFolder,
                                               std::string& error);

}  // namespace ortava::batch::gis
