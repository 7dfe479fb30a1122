/*
 * Draws the measuring aids over a map, each function working on its own from the same Projection.
 * The graticule's lines are straight on the page because the projection is linear in degrees. The
 * kilometre grid is laid out in plane metres and turned back to degrees point by point, so its
 * lines may bend. RoundStep picks the spacing of both grids and the length of the scale bar. What
 * DrawKilometreGrid returns tells the legend whether to mention that grid, and with which step.
 */
#include "batch/gis/MapGrids.h"

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace ortava::batch::gis {
namespace {

constexpr double kLabelSize = 7;
constexpr int kGridPieces = 10;   // lines across the map, at most
constexpr int kCurvePieces = 16;  // segments of a grid line, bent as the projection bends it

// Decimals enough to tell apart the lines of `step`.
int DecimalsOf(double step) {
  // For 0.05 the loop goes 0.05, 0.5, 5 and gives 2. The bound is a little under 1 so that a step
  // such as 0.01, multiplied up with rounding errors, does not gain a decimal.
  int decimals = 0;
  for (double s = step; s < 0.999 && decimals < 6; s *= 10) ++decimals;
  return decimals;
}

std::unique_ptr<OGRCoordinateTransformation> Transformation(int from, int to) {
  OGRSpatialReference source, target;
  if (source.importFromEPSG(from) != OGRERR_NONE || target.importFromEPSG(to) != OGRERR_NONE) return nullptr;
  // Makes x the longitude or easting and y the latitude or northing on both sides. Both EPSG
  // definitions put the northward axis first, so without this the callers' x and y would be
  // swapped.
  source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return std::unique_ptr<OGRCoordinateTransformation>(OGRCreateCoordinateTransformation(&source, &target));
}

}  // namespace

void DrawGraticule(cairo_t* cr, const Projection& map) {
  const Extent& shown = map.shown();
  const double step = RoundStep(std::max(shown.east - shown.west, shown.north - shown.south), 10, 0.0001);
  const int decimals = DecimalsOf(step);
  const Frame& frame = map.frame();
  cairo_save(cr);
  map.Clip(cr);
  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.6);
  cairo_set_line_width(cr, 0.3);
  // Starts at the first multiple of the step inside the map: from 19.93 with a step of 0.05,
  // ceil(398.6) = 399 gives 19.95. The label loops below repeat the same sequence, so that each
  // label meets its line.
  for (double longitude = std::ceil(shown.west / step) * step; longitude <= shown.east; longitude += step) {
    cairo_move_to(cr, map.X(longitude), frame.top);
    cairo_line_to(cr, map.X(longitude), frame.bottom());
  }
  for (double latitude = std::ceil(shown.south / step) * step; latitude <= shown.north; latitude += step) {
    cairo_move_to(cr, frame.left, map.Y(latitude));
    cairo_line_to(cr, frame.right(), map.Y(latitude));
  }
  cairo_stroke(cr);
  // Ends the clip, as the labels lie outside the frame and would be cut away.
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  for (double longitude = std::ceil(shown.west / step) * step; longitude <= shown.east; longitude += step) {
    const std::string label = Decimal(longitude, decimals) + "°E";
    Text(cr, map.X(longitude) - TextWidth(cr, label, kLabelSize) / 2, frame.bottom() + 10, label, kLabelSize);
  }
  for (double latitude = std::ceil(shown.south / step) * step; latitude <= shown.north; latitude += step) {
    const std::string label = Decimal(latitude, decimals) + "°N";
    cairo_save(cr);
    // The text is turned to read upwards, so starting half its width below the line centres it on
    // the line.
    cairo_translate(cr, frame.left - 4, map.Y(latitude) + TextWidth(cr, label, kLabelSize) / 2);
    cairo_rotate(cr, -kPi / 2);
    Text(cr, 0, 0, label, kLabelSize);
    cairo_restore(cr);
  }
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, frame.left, frame.top, frame.width, frame.height);
  cairo_stroke(cr);
}

KilometreGrid DrawKilometreGrid(cairo_t* cr, const Projection& map) {
  const Frame& frame = map.frame();
  // The frame's longer side in metres on the ground. This return and those below come before
  // cairo_save, so the context is left untouched.
  if (std::max(frame.width, frame.height) / map.PointsPerMetre() > kLargestGridMetres) return {};
  const std::unique_ptr<OGRCoordinateTransformation> toPlane = Transformation(4258, 2180);
  const std::unique_ptr<OGRCoordinateTransformation> toDegrees = Transformation(2180, 4258);
  if (!toPlane || !toDegrees) return {};  // PROJ without EPSG:2180: the map goes without its grid
  // The plane extent of the map: its corners and the middles of its edges.
  const Extent& shown = map.shown();
  double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};  // easting, northing
  for (double longitude : {shown.west, (shown.west + shown.east) / 2, shown.east}) {
    for (double latitude : {shown.south, (shown.south + shown.north) / 2, shown.north}) {
      double x = longitude, y = latitude;
      if (!toPlane->Transform(1, &x, &y)) return {};
      low[0] = std::min(low[0], x), high[0] = std::max(high[0], x);
      low[1] = std::min(low[1], y), high[1] = std::max(high[1], y);
    }
  }
  // At least 1000 m, so the labels in whole kilometres stay exact. A span of 30000 m gives 30
  // pieces at 1000, 15 at 2000 and 6 at 5000, so 5000 is taken.
  const double step = RoundStep(std::max(high[0] - low[0], high[1] - low[1]), kGridPieces, 1000);
  cairo_save(cr);
  map.Clip(cr);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.05, 0.7);
  cairo_set_line_width(cr, 0.5);
  const double dashes[] = {3, 2};
  cairo_set_dash(cr, dashes, 2, 0);
  // Each line of constant easting (axis 0) or northing (axis 1), with its
  // label where it leaves the map at the bottom or the left.
  for (int axis = 0; axis < 2; ++axis) {
    for (double value = std::ceil(low[axis] / step) * step; value <= high[axis]; value += step) {
      cairo_new_path(cr);
      double labelX = 0, labelY = 0;
      bool any = false;
      for (int i = 0; i <= kCurvePieces; ++i) {
        // Runs along the other axis over the map's whole plane extent, in kCurvePieces + 1 points.
        const double along = low[1 - axis] + (high[1 - axis] - low[1 - axis]) * i / kCurvePieces;
        double x = axis == 0 ? value : along, y = axis == 0 ? along : value;
        if (!toDegrees->Transform(1, &x, &y)) continue;
        cairo_line_to(cr, map.X(x), map.Y(y));
        const double pageX = map.X(x), pageY = map.Y(y);
        // Page y grows downwards, so an easting line keeps its lowest point within the frame and a
        // northing line its leftmost. A line with no sampled point in the frame gets no label.
        if (frame.left <= pageX && pageX <= frame.right() && frame.top <= pageY && pageY <= frame.bottom() &&
            (!any || (axis == 0 ? pageY > labelY : pageX < labelX))) {
          labelX = pageX, labelY = pageY, any = true;
        }
      }
      cairo_stroke(cr);
      if (!any) continue;
      // PL-1992 names its northing x and its easting y.
      const std::string label = std::string(axis == 0 ? "y " : "x ") + Decimal(value / 1000, 0);
      // HaloText changes the colour, line width and line join, which the next grid line still
      // needs. The dashes are switched off because they would also break up the halo's stroke.
      cairo_save(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      if (axis == 0) {
        HaloText(cr, labelX + 2, labelY - 3, label, 6.5);
      } else {
        HaloText(cr, labelX + 3, labelY - 2, label, 6.5);
      }
      cairo_restore(cr);
    }
  }
  cairo_restore(cr);
  return {true, step / 1000};
}

void DrawScaleBar(cairo_t* cr, const Projection& map) {
  const Frame& frame = map.frame();
  const double perMetre = map.PointsPerMetre();
  // With one piece allowed, this is the first round length not shorter than a fifth of the frame.
  // At 0.1 points per metre, a frame 600 wide asks for 1200 m and gets 2000 m, 200 points long.
  const double metres = RoundStep(frame.width / 5 / perMetre, 1, 1);
  const double length = metres * perMetre;
  const double left = frame.left + 12, bottom = frame.bottom() - 12;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_rectangle(cr, left - 6, bottom - 18, length + 12 + 40, 24);
  cairo_fill(cr);
  for (int half = 0; half < 2; ++half) {
    cairo_rectangle(cr, left + half * length / 2, bottom - 4, length / 2, 4);
    if (half == 0) {
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
      // Keeps the path, so that the stroke after the branch can outline the same half.
      cairo_fill_preserve(cr);
    } else {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    }
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
  const std::string label = metres >= 1000 ? Decimal(metres / 1000, 0) + " km" : Decimal(metres, 0) + " m";
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  Text(cr, left, bottom - 8, "0", 7);
  Text(cr, left + length - TextWidth(cr, label, 7) / 2, bottom - 8, label, 7);
}

}  // namespace ortava::batch::gis
