#include "batch/gis/RunMap.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "batch/gis/ScratchFiles.h"

namespace ortava::batch::gis {
namespace {

// The page: landscape A4 in points (1/72 inch); a PNG has 150 pixels an inch.
constexpr double kPageWidth = 842, kPageHeight = 595, kPngScale = 150.0 / 72;
constexpr double kMargin = 28;
constexpr double kLegendWidth = 200;
// The map's extent in degrees: the grid and a little of its surroundings.
constexpr double kWest = 12.5, kEast = 25.5, kSouth = 47.5, kNorth = 56.5;
constexpr double kGridWest = 13, kGridSouth = 48, kStep = 0.01;
constexpr double kUnit = 100000;  // stored units in a metre
constexpr double kPi = 3.14159265358979323846;
constexpr const char* kFont = "Liberation Sans";

struct Rgb {
  double r, g, b;
};
Rgb FromHex(unsigned hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

// A perceptual scale from low (dark blue) to high (yellow), in five stops.
Rgb RampColour(double t) {
  static constexpr std::array<unsigned, 5> kStops = {0x3B4CC0, 0x2C7FB8, 0x41B6C4, 0xA1DAB4, 0xFFFFCC};
  t = std::clamp(t, 0.0, 1.0) * double(kStops.size() - 1);
  const std::size_t i = std::min(std::size_t(t), kStops.size() - 2);
  const double f = t - double(i);
  const Rgb a = FromHex(kStops[i]), b = FromHex(kStops[i + 1]);
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// Degrees to page points: a plate carrée with the meridians shortened by the
// cosine of the middle latitude, scaled to fit the map's frame.
class Projection {
 public:
  Projection(double left, double top, double width, double height) {
    const double aspect = std::cos((kSouth + kNorth) / 2 * kPi / 180);
    scale_ = std::min(width / ((kEast - kWest) * aspect), height / (kNorth - kSouth));
    xScale_ = scale_ * aspect;
    left_ = left + (width - (kEast - kWest) * xScale_) / 2;
    top_ = top;
  }
  double X(double longitude) const { return left_ + (longitude - kWest) * xScale_; }
  double Y(double latitude) const { return top_ + (kNorth - latitude) * scale_; }
  double right() const { return X(kEast); }
  double bottom() const { return Y(kSouth); }

 private:
  double scale_ = 1, xScale_ = 1, left_ = 0, top_ = 0;
};

void SetColour(cairo_t* cr, const Rgb& c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void Text(cairo_t* cr, double x, double y, const std::string& text, double size, bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

double TextWidth(cairo_t* cr, const std::string& text, double size) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Text with a white halo, readable over the colours.
void HaloText(cairo_t* cr, double x, double y, const std::string& text, double size) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // no spikes at the letters' corners
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_fill(cr);
}

std::string Decimal(double value, int decimals) {
  char text[64];
  return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr};
}

struct Range {
  double low = 0, high = 0;
};
Range RangeOf(const ModelValues& model) {
  const auto [low, high] =
      std::minmax_element(model.values, model.values + std::size_t(model.rows) * std::size_t(model.columns));
  return {*low / kUnit, *high / kUnit};
}

// A contour step that gives between about 5 and 25 lines.
double ContourStep(const Range& range) {
  for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
    if ((range.high - range.low) / step <= 25) return step;
  }
  return 100;
}

void DrawColourField(cairo_t* cr, const ModelValues& model, const Range& range, const Projection& map) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, model.columns, model.rows);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const double span = range.high > range.low ? range.high - range.low : 1;
  for (int y = 0; y < model.rows; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (int k = 0; k < model.columns; ++k) {
      const Rgb c = RampColour((model.Value(model.rows - 1 - y, k) / kUnit - range.low) / span);
      row[k] = std::uint32_t(c.r * 255) << 16 | std::uint32_t(c.g * 255) << 8 | std::uint32_t(c.b * 255);
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  // Each node's pixel covers the half step around it.
  const double north = kGridSouth + (model.rows - 1) * kStep, east = kGridWest + (model.columns - 1) * kStep;
  const double left = map.X(kGridWest - kStep / 2), top = map.Y(north + kStep / 2);
  cairo_translate(cr, left, top);
  cairo_scale(cr, (map.X(east + kStep / 2) - left) / model.columns,
              (map.Y(kGridSouth - kStep / 2) - top) / model.rows);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

// The contour lines of N from GDAL's generator, each labelled once in its middle.
bool DrawContours(cairo_t* cr, const ModelValues& model, double step, const Projection& map,
                  std::string& error) {
  GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
  GDALDriver* vectors = GetGDALDriverManager()->GetDriverByName("Memory");
  if (!memory || !vectors) {
    error = "GDAL bez sterowników MEM";
    return false;
  }
  std::unique_ptr<GDALDataset> raster(memory->Create("", model.columns, model.rows, 1, GDT_Float64, nullptr));
  double transform[6] = {
      kGridWest - kStep / 2, kStep, 0, kGridSouth + (model.rows - 1) * kStep + kStep / 2, 0, -kStep};
  raster->SetGeoTransform(transform);
  std::vector<double> row(std::size_t(model.columns));
  GDALRasterBand* band = raster->GetRasterBand(1);
  for (int y = 0; y < model.rows; ++y) {
    for (int k = 0; k < model.columns; ++k) row[std::size_t(k)] = model.Value(model.rows - 1 - y, k) / kUnit;
    if (band->RasterIO(GF_Write, 0, y, model.columns, 1, row.data(), model.columns, 1, GDT_Float64, 0, 0) !=
        CE_None) {
      error = GdalError("błąd rastra warstwic");
      return false;
    }
  }
  std::unique_ptr<GDALDataset> lines(vectors->Create("", 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* layer = lines->CreateLayer("warstwice", nullptr, wkbLineString, nullptr);
  OGRFieldDefn id("id", OFTInteger), height("n", OFTReal);
  layer->CreateField(&id);
  layer->CreateField(&height);
  if (GDALContourGenerate(band, step, 0, 0, nullptr, FALSE, 0, layer, 0, 1, nullptr, nullptr) != CE_None) {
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
    if (line->getNumPoints() >= 40) {  // long enough to carry its height
      const int middle = line->getNumPoints() / 2;
      HaloText(cr, map.X(line->getX(middle)) + 2, map.Y(line->getY(middle)) + 3,
               Decimal(feature->GetFieldAsDouble(1), step < 1 ? 1 : 0), 6.5);
    }
  }
  return true;
}

void DrawGridEdgeAndGraticule(cairo_t* cr, const ModelValues& model, const Projection& map) {
  const double north = kGridSouth + (model.rows - 1) * kStep, east = kGridWest + (model.columns - 1) * kStep;
  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.6);
  cairo_set_line_width(cr, 0.3);
  for (int longitude = int(std::ceil(kWest)); longitude <= int(kEast); ++longitude) {
    cairo_move_to(cr, map.X(longitude), map.Y(kNorth));
    cairo_line_to(cr, map.X(longitude), map.Y(kSouth));
  }
  for (int latitude = int(std::ceil(kSouth)); latitude <= int(kNorth); ++latitude) {
    cairo_move_to(cr, map.X(kWest), map.Y(latitude));
    cairo_line_to(cr, map.X(kEast), map.Y(latitude));
  }
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  for (int longitude = int(std::ceil(kWest)); longitude <= int(kEast); ++longitude) {
    const std::string label = std::to_string(longitude) + "°E";
    Text(cr, map.X(longitude) - TextWidth(cr, label, 7) / 2, map.bottom() + 10, label, 7);
  }
  for (int latitude = int(std::ceil(kSouth)); latitude <= int(kNorth); ++latitude) {
    const std::string label = std::to_string(latitude) + "°N";
    Text(cr, map.X(kWest) - TextWidth(cr, label, 7) - 3, map.Y(latitude) + 2.5, label, 7);
  }
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.2);
  cairo_rectangle(cr, map.X(kGridWest), map.Y(north), map.X(east) - map.X(kGridWest),
                  map.Y(kGridSouth) - map.Y(north));
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, map.X(kWest), map.Y(kNorth), map.right() - map.X(kWest), map.bottom() - map.Y(kNorth));
  cairo_stroke(cr);
}

unsigned StatusColour(RowStatus status) {
  switch (status) {
    case RowStatus::Computed:
      return kComputedColour;
    case RowStatus::Outside:
      return kOutsideColour;
    case RowStatus::Faulty:
      break;
  }
  return kFaultyColour;
}

// Which parts of the map hold a label already, in cells of a few points.
class LabelSpace {
 public:
  LabelSpace(double width, double height) : columns_(int(width / kCell) + 1), rows_(int(height / kCell) + 1) {
    taken_.assign(std::size_t(columns_) * std::size_t(rows_), false);
  }
  // Takes the box if it is free.
  bool Take(double left, double top, double width, double height) {
    const int c0 = int(left / kCell), c1 = int((left + width) / kCell), r0 = int(top / kCell),
              r1 = int((top + height) / kCell);
    if (c0 < 0 || r0 < 0 || c1 >= columns_ || r1 >= rows_) return false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (taken_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)]) return false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) taken_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)] = true;
    return true;
  }

 private:
  static constexpr double kCell = 3;
  int columns_, rows_;
  std::vector<bool> taken_;
};

// A faulty record's point is a ring, wide enough to show around a computed
// point at the same place; the others are discs.
void DrawMarker(cairo_t* cr, double x, double y, RowStatus status) {
  constexpr double kRadius = 2.6, kRingRadius = 4.4;
  cairo_new_path(cr);
  if (status == RowStatus::Faulty) {
    cairo_arc(cr, x, y, kRingRadius, 0, 2 * kPi);
    SetColour(cr, FromHex(kFaultyColour));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    return;
  }
  cairo_arc(cr, x, y, kRadius, 0, 2 * kPi);
  SetColour(cr, FromHex(StatusColour(status)));
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 0.4);
  cairo_stroke(cr);
}

void DrawPoints(cairo_t* cr, const std::vector<MapPoint>& points, const Projection& map) {
  constexpr double kNameSize = 6, kNameOffset = 5;
  cairo_save(cr);
  cairo_rectangle(cr, map.X(kWest), map.Y(kNorth), map.right() - map.X(kWest), map.bottom() - map.Y(kNorth));
  cairo_clip(cr);
  // The rings under the discs, the few outside points on top. Of the points
  // of one status that fall into one small cell of the page only one is
  // drawn: the markers would cover one another, and a national point set
  // would take minutes.
  constexpr double kCell = 1.5;
  const int columns = int(kPageWidth / kCell) + 1, rows = int(kPageHeight / kCell) + 1;
  for (RowStatus status : {RowStatus::Faulty, RowStatus::Computed, RowStatus::Outside}) {
    std::vector<bool> drawn(std::size_t(columns) * std::size_t(rows), false);
    for (const MapPoint& point : points) {
      if (point.status != status) continue;
      const double x = map.X(point.longitude), y = map.Y(point.latitude);
      const int column = int(x / kCell), row = int(y / kCell);
      if (column < 0 || row < 0 || column >= columns || row >= rows) continue;
      const std::size_t cell = std::size_t(row) * std::size_t(columns) + std::size_t(column);
      if (drawn[cell]) continue;
      drawn[cell] = true;
      DrawMarker(cr, x, y, status);
    }
  }
  cairo_restore(cr);  // a name may reach beyond the frame
  LabelSpace space(kPageWidth, kPageHeight);
  std::size_t tried = 0;
  for (const MapPoint& point : points) {
    if (point.name.empty() || ++tried > 20000) continue;  // beyond that, no room is left anyway
    const double width = TextWidth(cr, point.name, kNameSize);
    const double x = map.X(point.longitude) + kNameOffset, y = map.Y(point.latitude) + 2;
    if (space.Take(x, y - kNameSize, width, kNameSize + 1)) HaloText(cr, x, y, point.name, kNameSize);
  }
}

void DrawLegend(cairo_t* cr, const MapRequest& request, const Range& range, double step, double left) {
  double y = kMargin + 12;
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  Text(cr, left, y, "Ortava — TELLUMAP 2008Z", 11, true);
  y += 16;
  Text(cr, left, y, "anomalia wysokości N modelu [m]", 8);
  y += 8;
  constexpr double kBarHeight = 150, kBarWidth = 14;
  for (int i = 0; i < int(kBarHeight); ++i) {
    SetColour(cr, RampColour(1 - i / kBarHeight));
    cairo_rectangle(cr, left, y + i, kBarWidth, 1.2);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  const double span = range.high > range.low ? range.high - range.low : 1;
  for (double value = std::ceil(range.low / (step * 2)) * step * 2; value <= range.high; value += step * 2) {
    const double at = y + kBarHeight * (1 - (value - range.low) / span);
    cairo_new_path(cr);
    cairo_move_to(cr, left + kBarWidth, at);
    cairo_line_to(cr, left + kBarWidth + 3, at);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    Text(cr, left + kBarWidth + 5, at + 2.5, Decimal(value, step < 1 ? 1 : 0), 7);
  }
  y += kBarHeight + 14;
  Text(cr, left, y, "warstwice co " + Decimal(step, step < 1 ? 1 : 0) + " m; ramka: obszar siatki", 7.5);
  y += 20;
  std::array<std::size_t, 3> counts{};
  for (const MapPoint& point : request.points) ++counts[std::size_t(point.status)];
  const char* const labels[] = {"obliczony", "poza obszarem modelu", "błędny rekord (z położeniem)"};
  for (RowStatus status : {RowStatus::Computed, RowStatus::Outside, RowStatus::Faulty}) {
    DrawMarker(cr, left + 4, y - 3, status);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    Text(cr, left + 12, y,
         std::string(labels[std::size_t(status)]) + ": " + std::to_string(counts[std::size_t(status)]), 8);
    y += 14;
  }
  y += 10;
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  for (const std::string& line :
       {"układ: " + request.frameLabel, "model SHA-256: " + request.modelDigest + "…",
        "data: " + request.date, std::string("B, L: ETRS89 (GRS80), stopnie")}) {
    Text(cr, left, y, line, 8);
    y += 12;
  }
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool DrawRunMap(const MapRequest& request, std::string& bytes, std::string& error) {
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);
  cairo_surface_t* surface = nullptr;
  const bool png = request.format == "png";
  if (png) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(kPageWidth * kPngScale),
                                         int(kPageHeight * kPngScale));
  } else if (request.format == "svg") {
    surface = cairo_svg_surface_create_for_stream(AppendBytes, &bytes, kPageWidth, kPageHeight);
  } else {
    surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, kPageWidth, kPageHeight);
  }
  cairo_t* cr = cairo_create(surface);
  if (png) cairo_scale(cr, kPngScale, kPngScale);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  const Projection map(kMargin + 24, kMargin, kPageWidth - 2 * kMargin - kLegendWidth - 24,
                       kPageHeight - 2 * kMargin - 14);
  const Range range = RangeOf(request.model);
  const double step = ContourStep(range);
  DrawColourField(cr, request.model, range, map);
  bool drawn = DrawContours(cr, request.model, step, map, error);
  if (drawn) {
    DrawGridEdgeAndGraticule(cr, request.model, map);
    DrawPoints(cr, request.points, map);
    DrawLegend(cr, request, range, step, map.right() + 24);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn && png) cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn && status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    drawn = false;
  }
  return drawn;
}

}  // namespace ortava::batch::gis
