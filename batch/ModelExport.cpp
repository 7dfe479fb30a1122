/*
 * Turns the loaded grid into one output file, built whole in memory before anything is written. A
 * VRT is only text that points at the model file, so it needs neither the grid's values nor the
 * GIS module; the other formats hand the values to the module and get the finished bytes back.
 * Both ways end in the same write.
 */
#include "batch/ModelExport.h"

#include <cstdint>
#include <vector>

#include "batch/GisModuleLoader.h"
#include "batch/WholeFiles.h"

namespace ortava::batch {
namespace {

// Works character by character, so the "&" of an inserted entity is never escaped again: "a&b"
// gives "a&amp;b".
std::string EscapedXml(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::vector<std::int32_t> GridValues(const GeoidGrid& grid) {
  // Row by row from row 0, the southernmost: with 1201 columns, row 1 starts at index 1201.
  std::vector<std::int32_t> values(kGridValues);
  for (int r = 0; r < kGridRows; ++r) {
    for (int k = 0; k < kGridColumns; ++k)
      values[std::size_t(r) * kGridColumns + std::size_t(k)] = grid.Value(r, k);
  }
  return values;
}

std::string ModelVrt(const std::filesystem::path& model) {
  // The raster's first line is the grid's northern row 800: it starts at the
  // file's last row, and each next line lies one row (4804 bytes) before.
  const std::size_t rowBytes = 4 * std::size_t(kGridColumns);
  // 4804 * 800 = 3843200. With the negative line offset, the raster's last line then lands on byte
  // 0 of the file.
  const std::string lastRow = std::to_string(rowBytes * std::size_t(kGridRows - 1));
  // The origin lies half a cell outside the first point: 12.995 + 0.005 = 13.00 and 56.005 - 0.005
  // = 56.00 are the centre of the first pixel. EPSG:4258 puts latitude first while the raster's x
  // is longitude, hence the mapping "2,1". The scale turns a stored 3412345 into 34.12345 m.
  return "<VRTDataset rasterXSize=\"" + std::to_string(kGridColumns) + "\" rasterYSize=\"" +
         std::to_string(kGridRows) +
         "\">\n"
         "  <SRS dataAxisToSRSAxisMapping=\"2,1\">EPSG:4258</SRS>\n"
         "  <GeoTransform>12.995, 0.01, 0, 56.005, 0, -0.01</GeoTransform>\n"
         "  <Metadata>\n"
         "    <MDI key=\"AREA_OR_POINT\">Point</MDI>\n"
         "  </Metadata>\n"
         "  <VRTRasterBand dataType=\"Int32\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
         "    <Description>N</Description>\n"
         "    <UnitType>m</UnitType>\n"
         "    <Offset>0</Offset>\n"
         "    <Scale>0.00001</Scale>\n"
         "    <SourceFilename relativeToVRT=\"0\">" +
         EscapedXml(model.string()) +
         "</SourceFilename>\n"
         "    <ImageOffset>" +
         lastRow +
         "</ImageOffset>\n"
         "    <PixelOffset>4</PixelOffset>\n"
         "    <LineOffset>-" +
         std::to_string(rowBytes) +
         "</LineOffset>\n"
         "    <ByteOrder>LSB</ByteOrder>\n"
         "  </VRTRasterBand>\n"
         "</VRTDataset>\n";
}

std::optional<std::string> ExportModel(const GeoidGrid& grid, const std::filesystem::path& model,
                                       ModelFormat format, const std::filesystem::path& path) {
  std::string bytes;
  if (format == ModelFormat::Vrt) {
    bytes = ModelVrt(model);
  } else {
    std::string message;
    const gis::Module* module = LoadGisModule(message);
    // Returning here or on a failed export leaves the file at `path` untouched, as nothing has
    // been written yet.
    if (!module) return message;
    std::vector<std::int32_t> values(kGridValues);
    for (int r = 0; r < kGridRows; ++r) {
      for (int k = 0; k < kGridColumns; ++k)
        values[std::size_t(r) * kGridColumns + std::size_t(k)] = grid.Value(r, k);
    }
    std::string error;
    if (!module->ExportModel({values.data(), kGridRows, kGridColumns},
                             format == ModelFormat::GeoTiff ? "tif" : "gtx", bytes, error)) {
      return "*** Nie można utworzyć pliku: " + path.string() + " (" + error + ")";
    }
  }
  const FileBytes file[] = {{path, bytes}};
  return WriteWholeFiles(file);
}

}  // namespace ortava::batch
