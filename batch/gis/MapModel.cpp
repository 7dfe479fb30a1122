#include "batch/gis/MapModel.h"

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "batch/gis/GdalError.h"
#include "batch/gis/MapExtent.h"
#include "batch/gis/RasterMarks.h"

namespace ortava::batch::gis {
namespace {

constexpr int kMostContours = 20;
constexpr double kLabelledLength = 80;  // page points of a line that carries its height

// The nodes that the map shows, one beyond each side.
struct Window {
  int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  int rows() const { return lastRow - firstRow + 1; }
  int columns() const { return lastColumn - firstColumn + 1; }
  bool empty() const { return rows() <= 0 || columns() <= 0; }
  // The value of the window's pixel (x, y), y = 0 the northern row, in metres.
  double Metres(const ModelValues& model, int x, int y) const {
    return model.Value(lastRow - y, firstColumn + x) / kGridUnit;
  }
};

// The nodes in `shown` and `beyond` more on each side.
Window WindowOf(const ModelValues& model, const Extent& shown, int beyond = 1) {
  Window window;
  window.firstColumn = std::max(0, int(std::floor((shown.west - kGridWest) / kGridStep)) - beyond);
  window.lastColumn =
      std::min(model.columns - 1, int(std::ceil((shown.east - kGridWest) / kGridStep)) + beyond);
  window.firstRow = std::max(0, int(std::floor((shown.south - kGridSouth) / kGridStep)) - beyond);
  window.lastRow = std::min(model.rows - 1, int(std::ceil((shown.north - kGridSouth) / kGridStep)) + beyond);
  return window;
}

// Every how many nodes the contours are traced: where the nodes lie closer
// than kContourSpacing pixels of the PNG, on every second or third one. The
// model is smooth at that scale, so the lines stay within a pixel of those
// through every node, at a fraction of GDAL's cost (GDAL takes 30 ms for the
// model's million nodes).
constexpr double kContourSpacing = 2;
int ContourStride(const Projection& map) {
  const double pixelsPerNode = (map.X(kGridWest + kGridStep) - map.X(kGridWest)) * kPngScale;
  return std::max(1, int(kContourSpacing / pixelsPerNode));
}

// Where the window's pixel edges lie: each node's pixel covers the half step around it.
double WestEdge(const Window& window) { return kGridWest + (window.firstColumn - 0.5) * kGridStep; }
double NorthEdge(const Window& window) { return kGridSouth + (window.lastRow + 0.5) * kGridStep; }

void DrawColourField(cairo_t* cr, const ModelValues& model, const Window& window, const ModelScale& scale,
                     const Projection& map) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, window.columns(), window.rows());
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const double span = scale.high > scale.low ? scale.high - scale.low : 1;
  for (int y = 0; y < window.rows(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (int x = 0; x < window.columns(); ++x) {
      const Rgb c = RampColour((window.Metres(model, x, y) - scale.low) / span);
      row[x] = std::uint32_t(c.r * 255) << 16 | std::uint32_t(c.g * 255) << 8 | std::uint32_t(c.b * 255);
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  const double left = map.X(WestEdge(window)), top = map.Y(NorthEdge(window));
  cairo_translate(cr, left, top);
  const double pointsPerNode =
      (map.X(WestEdge(window) + window.columns() * kGridStep) - left) / window.columns();
  cairo_scale(cr, pointsPerNode,
              (map.Y(NorthEdge(window) - window.rows() * kGridStep) - top) / window.rows());
  cairo_set_source_surface(cr, image, 0, 0);
  // Cairo's good filter shrinking the model's million nodes onto a raster
  // page costs 30 ms, and its bilinear one 10 ms. The field is smooth: a
  // pixel that holds more than a node shows the colour of the nearest, one
  // between nodes their blend, and both look as the good filter does.
  cairo_filter_t filter = CAIRO_FILTER_GOOD;
  if (RasterPage::IsRaster(cr))
    filter = pointsPerNode * kPngScale < 1 ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR;
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

double LineLength(const OGRLineString& line, const Projection& map) {
  double length = 0;
  for (int i = 1; i < line.getNumPoints(); ++i)
    length += std::hypot(map.X(line.getX(i)) - map.X(line.getX(i - 1)),
                         map.Y(line.getY(i)) - map.Y(line.getY(i - 1)));
  return length;
}

bool DrawContours(cairo_t* cr, const ModelValues& model, const ModelScale& scale, const Projection& map,
                  std::string& error) {
  const int stride = ContourStride(map);
  const Window window = WindowOf(model, map.shown(), stride);
  const int columns = (window.columns() - 1) / stride + 1, rows = (window.rows() - 1) / stride + 1;
  GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
  GDALDriver* vectors = GetGDALDriverManager()->GetDriverByName("Memory");
  if (!memory || !vectors) {
    error = "GDAL bez sterowników MEM";
    return false;
  }
  std::unique_ptr<GDALDataset> raster(memory->Create("", columns, rows, 1, GDT_Float64, nullptr));
  // Each pixel centred on its node, `stride` nodes apart.
  const double spacing = stride * kGridStep;
  double transform[6] = {kGridWest + window.firstColumn * kGridStep - spacing / 2, spacing, 0,
                         kGridSouth + window.lastRow * kGridStep + spacing / 2,    0,       -spacing};
  raster->SetGeoTransform(transform);
  std::vector<double> row(static_cast<std::size_t>(columns));
  GDALRasterBand* band = raster->GetRasterBand(1);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) row[std::size_t(x)] = window.Metres(model, x * stride, y * stride);
    if (band->RasterIO(GF_Write, 0, y, columns, 1, row.data(), columns, 1, GDT_Float64, 0, 0) != CE_None) {
      error = GdalError("błąd rastra warstwic");
      return false;
    }
  }
  std::unique_ptr<GDALDataset> lines(vectors->Create("", 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* layer = lines->CreateLayer("warstwice", nullptr, wkbLineString, nullptr);
  OGRFieldDefn id("id", OFTInteger), height("n", OFTReal);
  layer->CreateField(&id);
  layer->CreateField(&height);
  if (GDALContourGenerate(band, scale.step, 0, 0, nullptr, FALSE, 0, layer, 0, 1, nullptr, nullptr) !=
      CE_None) {
    error = GdalError("błąd warstwic");
    return false;
  }
  for (const auto& feature : *layer) {
    const OGRLineString* line = feature->GetGeometryRef()->toLineString();
    if (line->getNumPoints() < 2) continue;
    cairo_new_path(cr);
    for (int i = 0; i < line->getNumPoints(); ++i)
      cairo_line_to(cr, map.X(line->getX(i)), map.Y(line->getY(i)));
    cairo_set_source_rgba(cr, 0.15, 0.15, 0.2, 0.8);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    if (LineLength(*line, map) >= kLabelledLength) {
      const int middle = line->getNumPoints() / 2;
      const double x = map.X(line->getX(middle)), y = map.Y(line->getY(middle));
      const Frame& frame = map.frame();
      if (x > frame.left && x < frame.right() - 20 && y > frame.top + 8 && y < frame.bottom()) {
        HaloText(cr, x + 2, y + 3, Decimal(feature->GetFieldAsDouble(1), scale.decimals), 6.5);
      }
    }
  }
  return true;
}

void DrawGridEdge(cairo_t* cr, const ModelValues& model, const Projection& map) {
  const Extent grid = GridExtent(model);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.2);
  cairo_rectangle(cr, map.X(grid.west), map.Y(grid.north), map.X(grid.east) - map.X(grid.west),
                  map.Y(grid.south) - map.Y(grid.north));
  cairo_stroke(cr);
}

}  // namespace

Rgb RampColour(double t) {
  static const std::array<Rgb, 5> kStops = [] {
    std::array<Rgb, 5> stops{};
    std::size_t i = 0;
    for (unsigned hex : {0x3B4CC0u, 0x2C7FB8u, 0x41B6C4u, 0xA1DAB4u, 0xFFFFCCu}) stops[i++] = FromHex(hex);
    return stops;
  }();
  t = std::clamp(t, 0.0, 1.0) * double(kStops.size() - 1);
  const std::size_t i = std::min(std::size_t(t), kStops.size() - 2);
  const double f = t - double(i);
  const Rgb& a = kStops[i];
  const Rgb& b = kStops[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

bool DrawModel(cairo_t* cr, const ModelValues& model, const Projection& map, ModelScale& scale,
               std::string& error) {
  const Window window = WindowOf(model, map.shown());
  cairo_save(cr);
  map.Clip(cr);
  bool drawn = true;
  if (!window.empty()) {
    scale.any = true;
    // In the stored units, converted once: the conversion keeps the order.
    std::int32_t low = model.Value(window.lastRow, window.firstColumn), high = low;
    for (int row = window.firstRow; row <= window.lastRow; ++row) {
      for (int column = window.firstColumn; column <= window.lastColumn; ++column) {
        low = std::min(low, model.Value(row, column));
        high = std::max(high, model.Value(row, column));
      }
    }
    scale.low = low / kGridUnit;
    scale.high = high / kGridUnit;
    scale.step = RoundStep(scale.high - scale.low, kMostContours, 0.01);
    scale.decimals = scale.step < 0.1 ? 2 : scale.step < 1 ? 1 : 0;
    DrawColourField(cr, model, window, scale, map);
    drawn = DrawContours(cr, model, scale, map, error);
  }
  if (drawn) DrawGridEdge(cr, model, map);
  cairo_restore(cr);
  return drawn;
}

}  // namespace ortava::batch::gis
