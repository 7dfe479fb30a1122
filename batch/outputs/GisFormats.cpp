#include "batch/outputs/GisFormats.h"

#include <string>

namespace ortava::batch {
namespace {

constexpr std::string_view kShapefileCompanions[] = {"shx", "dbf", "prj", "cpg"};

constexpr VectorFormat kVectorFormats[] = {
    {"gpkg", {}, false, false},  {"shp", kShapefileCompanions, false, false},
    {"fgb", {}, false, false},   {"kml", {}, true, false},
    {"geojson", {}, true, true}, {"csv", kCsvCompanions, false, true},
};

}  // namespace

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return extension;
}

const VectorFormat* VectorFormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  for (const VectorFormat& format : kVectorFormats) {
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

std::string_view VectorFormatNames() { return ".gpkg, .shp, .fgb, .kml, .geojson, .csv"; }

std::optional<ModelFormat> ModelFormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  if (extension == "tif" || extension == "tiff") return ModelFormat::GeoTiff;
  if (extension == "gtx") return ModelFormat::Gtx;
  if (extension == "vrt") return ModelFormat::Vrt;
  return std::nullopt;
}

std::string_view ModelFormatNames() { return ".tif, .gtx, .vrt"; }

bool IsMapFormat(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  return extension == "png" || extension == "svg" || extension == "pdf";
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path,
                                           std::span<const std::string_view> companions) {
  std::vector<std::filesystem::path> files{path};
  for (std::string_view extension : companions) {
    std::filesystem::path companion = path;
    files.push_back(companion.replace_extension("." + std::string(extension)));
  }
  return files;
}

}  // namespace ortava::batch
