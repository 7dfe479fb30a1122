// The loaded model written as a raster for GIS software and PROJ: a GeoTIFF
// or a GTX grid made by the GIS module from the values, or a GDAL VRT that
// reads the model file itself where it lies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/GisFormats.h"
#include "core/GeoidGrid.h"

namespace ortava::batch {

// The grid's values in the model file's order, for the GIS module.
std::vector<std::int32_t> GridValues(const GeoidGrid& grid);

// The VRT text over the model file at `model` (an absolute path).
std::string ModelVrt(const std::filesystem::path& model);

// Writes `grid`, loaded from `model`, to `path` in `format`, replacing it
// whole; the message of a failure, or nothing.
std::optional<std::string> ExportModel(const GeoidGrid& grid, const std::filesystem::path& model,
                                       ModelFormat format, const std::filesystem::path& path);

}  // namespace ortava::batch
