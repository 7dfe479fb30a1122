/*
 * Recognises the formats of GIS outputs by a path's extension alone, without opening the file, and
 * lists the files that belong to one output. The lookups compare the result of LowerExtension with
 * constant tables, whose entries must therefore be in lower case. The names for messages come from
 * the same tables, so an entry added there is both accepted and listed.
 */
#include "batch/outputs/GisFormats.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace ortava::batch {
namespace {

constexpr std::string_view kShapefileCompanions[] = {"shx", "dbf", "prj", "cpg"};

// The order here is the order of the names in a message.
constexpr VectorFormat kVectorFormats[] = {
    {"gpkg", {}, false, false},  {"shp", kShapefileCompanions, false, false},
    {"fgb", {}, false, false},   {"kml", {}, true, false},
    {"geojson", {}, true, true}, {"csv", kCsvCompanions, false, true},
};

struct ModelExtension {
  std::string_view extension;
  ModelFormat format;
};
constexpr ModelExtension kModelFormats[] = {{"tif", ModelFormat::GeoTiff},
                                            {"tiff", ModelFormat::GeoTiff},
                                            {"gtx", ModelFormat::Gtx},
                                            {"vrt", ModelFormat::Vrt}};

constexpr std::string_view kMapFormats[] = {"png", "svg", "pdf"};

// ".a, .b, ...": the extension of each format of `formats`, in their order.
template <typename Formats, typename Extension>
std::string ExtensionsOf(const Formats& formats, Extension extension) {
  std::string names;
  for (const auto& format : formats) {
    names += names.empty() ? "." : ", .";
    // std::invoke takes a pointer to a member as well as a lambda, so tables of structs and of
    // plain strings share this loop.
    names += std::invoke(extension, format);
  }
  return names;
}

}  // namespace

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // "a.SHP" gives ".SHP", then "SHP"; a file named just ".shp" has no extension and matches no
  // format.
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) {
    // Only ASCII letters are folded, whatever the locale.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return extension;
}

const VectorFormat* VectorFormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  for (const VectorFormat& format : kVectorFormats) {
    // Points into the constant table, so the caller never frees it.
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

std::string VectorFormatNames() { return ExtensionsOf(kVectorFormats, &VectorFormat::extension); }

std::optional<ModelFormat> ModelFormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  for (const ModelExtension& format : kModelFormats) {
    if (format.extension == extension) return format.format;
  }
  return std::nullopt;
}

std::string ModelFormatNames() { return ExtensionsOf(kModelFormats, &ModelExtension::extension); }

bool IsMapFormat(const std::filesystem::path& path) {
  return std::ranges::find(kMapFormats, LowerExtension(path)) != std::end(kMapFormats);
}

std::string MapFormatNames() {
  return ExtensionsOf(kMapFormats, [](std::string_view extension) { return extension; });
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path,
                                           std::span<const std::string_view> companions) {
  std::vector<std::filesystem::path> files{path};
  for (std::string_view extension : companions) {
    // A fresh copy each time, as replace_extension changes it in place: "points.csv" gives
    // "points.csvt", then "points.prj".
    std::filesystem::path companion = path;
    files.push_back(companion.replace_extension("." + std::string(extension)));
  }
  return files;
}

}  // namespace ortava::batch
