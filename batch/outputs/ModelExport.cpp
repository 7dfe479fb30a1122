/*
 * Builds the exported raster through an OutputFiles transaction: the output parts are opened
 * first, filled, and then committed together or abandoned. A VRT is plain text made here, while
 * the other formats need the GIS module, which writes the raster into the first part from arrays
 * prepared here. Those arrays share one node order, row by row from the south and west to east
 * within a row, so an index means the same node in both.
 */
#include "batch/outputs/ModelExport.h"

#include <cstdint>
#include <vector>

#include "batch/gis/GisModule.h"
#include "batch/outputs/GisModuleLoader.h"
#include "tasks/run/FileMessages.h"
#include "tasks/run/OutputFiles.h"

namespace ortava::batch {
namespace {

// Looks at each source character once, so the ampersands it inserts are not escaped again.
// Apostrophes stay as they are, so the result fits element text or an attribute in double quotes.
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

// The label of the frame that an exported grid's N is for, without blanks.
std::string FrameOf(std::optional<FrameOption> frame) {
  // No frame means the grid as stored, hence the ETRF2000 label. Only blanks at the ends are cut;
  // those inside the label stay.
  std::string_view label = FrameLabel(frame.value_or(FrameOption::Etrf2000));
  const std::size_t first = label.find_first_not_of(' ');
  return std::string(label.substr(first, label.find_last_not_of(' ') + 1 - first));
}

// GDAL's sidecar of a GTX, which has no metadata of its own.
std::string GtxMetadata(const std::string& frame) {
  return "<PAMDataset>\n"
         "  <Metadata>\n"
         "    <MDI key=\"FRAME\">" +
         EscapedXml(frame) +
         "</MDI>\n"
         "  </Metadata>\n"
         "  <PAMRasterBand band=\"1\">\n"
         "    <Description>N [m], ellipsoidal heights in " +
         EscapedXml(frame) +
         "</Description>\n"
         "  </PAMRasterBand>\n"
         "</PAMDataset>\n";
}

}  // namespace

// Row r and column k land at r * 1201 + k, so row 1, column 2 is element 1203.
std::vector<std::int32_t> GridValues(const GeoidGrid& grid) {
  std::vector<std::int32_t> values(kGridValues);
  for (int r = 0; r < kGridRows; ++r) {
    for (int k = 0; k < kGridColumns; ++k)
      values[std::size_t(r) * kGridColumns + std::size_t(k)] = grid.Value(r, k);
  }
  return values;
}

// The GeoTransform gives the outer corner of the first pixel, half a step of 0.01 degrees beyond
// the node, so that pixel centres fall on nodes: 12.995 + 0.005 = 13 E and 56.005 - 0.005 = 56 N.
// The scale turns stored integers into metres, 3000000 into 30 m.
std::string ModelVrt(const std::filesystem::path& model) {
  // The raster's first line is the grid's northern row 800: it starts at the
  // file's last row, and each next line lies one row (4804 bytes) before.
  const std::size_t rowBytes = 4 * std::size_t(kGridColumns);
  // 4804 * 800 = 3843200, the byte at which row 800 starts; the negative LineOffset then steps
  // back to row 0 at byte 0.
  const std::string lastRow = std::to_string(rowBytes * std::size_t(kGridRows - 1));
  return "<VRTDataset rasterXSize=\"" + std::to_string(kGridColumns) + "\" rasterYSize=\"" +
         std::to_string(kGridRows) +
         "\">\n"
         "  <SRS dataAxisToSRSAxisMapping=\"2,1\">EPSG:4258</SRS>\n"
         "  <GeoTransform>12.995, 0.01, 0, 56.005, 0, -0.01</GeoTransform>\n"
         "  <Metadata>\n"
         "    <MDI key=\"AREA_OR_POINT\">Point</MDI>\n"
         "    <MDI key=\"FRAME\">" +
         FrameOf(std::nullopt) +
         "</MDI>\n"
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

std::vector<double> NodeHeightAnomalies(const GeoidGrid& grid, FrameOption frame) {
  std::vector<double> metres(kGridValues);
  for (int r = 0; r < kGridRows; ++r) {
    for (int k = 0; k < kGridColumns; ++k) {
      // The node's B and L in arc-seconds, exactly, and N as task 1 interpolates it there.
      const long double B = ToArcSeconds(48, 0, 36.0L * r), L = ToArcSeconds(13, 0, 36.0L * k);
      const long double N = *grid.InterpolateN(B, L);
      // The arithmetic stays in long double and is rounded to double only here, when stored.
      metres[std::size_t(r) * kGridColumns + std::size_t(k)] = double(AdjustToFrame(frame, B, L, N));
    }
  }
  return metres;
}

// The suffix goes after the whole name, so n.gtx gets n.gtx.aux.xml. The order matters:
// ExportModel fills the raster as part 0 and the sidecar as part 1.
std::vector<std::filesystem::path> ExportedModelFiles(const std::filesystem::path& path, ModelFormat format) {
  if (format != ModelFormat::Gtx) return {path};
  return {path, std::filesystem::path(path.string() + ".aux.xml")};
}

std::optional<std::string> ExportModel(const GeoidGrid& grid, const std::filesystem::path& model,
                                       ModelFormat format, const std::filesystem::path& path,
                                       std::optional<FrameOption> frame, ProtectedFiles files) {
  const std::vector<std::filesystem::path> paths = ExportedModelFiles(path, format);
  OutputFiles file;
  // Opened before the module is loaded or any node computed, so a refusal costs no work.
  if (std::optional<std::string> refusal = file.Open(paths, files)) return refusal;
  if (format == ModelFormat::Vrt) {
    file.Append(0, ModelVrt(model));
    return file.Commit();
  }
  std::string message;
  const gis::Module* module = LoadGisModule(message);
  if (!module) {
    file.Abandon();
    return message;
  }
  const std::string frameText = FrameOf(frame);
  const std::vector<std::int32_t> values = GridValues(grid);
  std::vector<double> metres;
  // Left empty when the stored values already are the answer; the module then gets a null pointer
  // instead of metres.
  if (frame && *frame != FrameOption::Etrf2000) metres = NodeHeightAnomalies(grid, *frame);
  const gis::ExportedModel exported{
      {values.data(), kGridRows, kGridColumns}, metres.empty() ? nullptr : metres.data(), frameText};
  const gis::WriterFile raster{format == ModelFormat::GeoTiff ? "tif" : "gtx", file.part(0).writerPath(),
                               path};
  std::string error;
  // The module writes to the part's own path, not through Append, so its failure must abandon the
  // parts here before the message is returned.
  if (!module->ExportModel(exported, raster, error)) {
    file.Abandon();
    return CannotCreate(path, error);
  }
  // Added only once the raster is written, so that the commit below covers both files.
  if (paths.size() > 1) file.Append(1, GtxMetadata(frameText));
  return file.Commit();
}

}  // namespace ortava::batch
