// The loaded model written as a raster for GIS software and PROJ: a GeoTIFF
// or a GTX grid made by the GIS module from the values, or a GDAL VRT that
// reads the model file itself where it lies. The grid as stored is N for
// ellipsoidal heights in ETRF2000 ep. 2011.00, the model's own frame; in
// another frame each node holds N' of that frame, computed as task 1
// computes it. Each file tells its frame: the GeoTIFF in its description and
// metadata, the GTX in the .aux.xml beside it, the VRT in its metadata.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/outputs/GisFormats.h"
#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "tasks/run/ProtectedFiles.h"

namespace ortava::batch {

// The grid's values in the model file's order, for the GIS module.
std::vector<std::int32_t> GridValues(const GeoidGrid& grid);

// The VRT text over the model file at `model` (an absolute path): the grid as stored.
std::string ModelVrt(const std::filesystem::path& model);

// N' of `frame` at each node, in metres, in the order of GridValues.
std::vector<double> NodeHeightAnomalies(const GeoidGrid& grid, FrameOption frame);

// The files that ExportModel writes for `path` in `format`: the raster, and
// beside a GTX its .aux.xml.
std::vector<std::filesystem::path> ExportedModelFiles(const std::filesystem::path& path, ModelFormat format);

// Writes `grid`, loaded from `model`, to `path` in `format` as the grid is
// stored, or as N' of `frame` when one is given (not for a VRT, which reads
// the stored grid), through the output path: its files replaced whole and
// together, unless one of them is one of `files`; the message of a refusal
// or failure, or nothing.
std::optional<std::string> ExportModel(const GeoidGrid& grid, const std::filesystem::path& model,
                                       ModelFormat format, const std::filesystem::path& path,
                                       std::optional<FrameOption> frame, ProtectedFiles files);

}  // namespace ortava::batch
