// The model as a raster that GIS software and PROJ read: a GeoTIFF of N in
// metres (float64, which holds every value of 0.00001 m exactly enough to give
// it back), or a PROJ vertical grid (GTX, float32). The values belong to
// points: the centre of pixel (0, 0) of the south-west corner is node (0, 0)
// at 48°N, 13°E, and the pixels are 0.01° square, in ETRS89 (EPSG:4258).
#pragma once

#include <string>
#include <string_view>

#include "batch/gis/GisModule.h"

namespace ortava::batch::gis {

// Into `file`, of the format of its extension ("tif" or "gtx").
bool WriteModelRaster(const ExportedModel& exported, const WriterFile& file, std::string& error);

}  // namespace ortava::batch::gis
