// The files that a GIS output is written as: the vector formats of --gis by
// their extensions, with the companions that each lays beside its file, and
// the formats of the exported model.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ortava::batch {

struct VectorFormat {
  std::string_view extension;                    // lower case, without the dot
  std::span<const std::string_view> companions;  // extensions of the files beside it
  bool wgs84Only;                                // GeoJSON (RFC 7946) and KML: always WGS 84
  bool ownWriter;  // CSV and GeoJSON: the program's own writer, that of --csv and --geojson
};

// The format of a --gis file by its extension (of any letter case), or nothing.
const VectorFormat* VectorFormatOf(const std::filesystem::path& path);
// Their extensions ".gpkg, .shp, ..." for a message.
std::string VectorFormatNames();

// The companions of a CSV table that GIS software reads as points.
inline constexpr std::string_view kCsvCompanions[] = {"csvt", "prj"};

// `path` itself, then each companion: `path` with the companion's extension.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path,
                                           std::span<const std::string_view> companions);

// The formats of the exported model: a GeoTIFF (.tif, .tiff), a PROJ
// vertical grid (.gtx) or a GDAL VRT over the model file itself (.vrt).
enum class ModelFormat { GeoTiff, Gtx, Vrt };
std::optional<ModelFormat> ModelFormatOf(const std::filesystem::path& path);
std::string ModelFormatNames();

// Whether a --map file is of a format that the map is drawn in: .png, .svg, .pdf.
bool IsMapFormat(const std::filesystem::path& path);
std::string MapFormatNames();

// The extension of `path` in lower case, without the dot.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace ortava::batch
