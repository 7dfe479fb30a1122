// The page of a run's map and what every part of it draws with: landscape
// A4 in points (1/72 inch), the map's frame on it, the extent shown in it and
// the projection of degrees onto the page, colours and texts.
#pragma once

#include <cairo.h>

#include <string>

namespace ortava::batch::gis {

inline constexpr double kPageWidth = 842, kPageHeight = 595, kPngScale = 150.0 / 72;
inline constexpr double kPageMargin = 28;
inline constexpr double kLegendWidth = 200;
inline constexpr double kPi = 3.14159265358979323846;

// The model's grid: node (0, 0) at 48°N, 13°E, 0.01° between nodes, values
// in units of 0.00001 m.
inline constexpr double kGridWest = 13, kGridSouth = 48, kGridStep = 0.01, kGridUnit = 100000;

// A part of the Earth in degrees.
struct Extent {
  double west = 0, east = 0, south = 0, north = 0;
  bool Holds(double latitude, double longitude) const {
    return longitude >= west && longitude <= east && latitude >= south && latitude <= north;
  }
};

// The rectangle of the page that shows the map.
struct Frame {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Degrees to page points: a plate carrée with the meridians shortened by the
// cosine of the middle latitude, the extent asked for centred in the frame
// and as large as it fits; the frame then shows `shown()`, which holds it.
class Projection {
 public:
  Projection(const Extent& extent, const Frame& frame);
  double X(double longitude) const { return frame_.left + (longitude - shown_.west) * xScale_; }
  double Y(double latitude) const { return frame_.top + (shown_.north - latitude) * yScale_; }
  double Longitude(double x) const { return shown_.west + (x - frame_.left) / xScale_; }
  double Latitude(double y) const { return shown_.north - (y - frame_.top) / yScale_; }
  const Extent& shown() const { return shown_; }
  const Frame& frame() const { return frame_; }
  // Page points in a metre on the ground, along the meridian at the middle.
  double PointsPerMetre() const;
  // Clips what follows to the frame.
  void Clip(cairo_t* cr) const;

 private:
  Frame frame_;
  Extent shown_;
  double xScale_ = 1, yScale_ = 1;  // points in a degree
};

struct Rgb {
  double r, g, b;
};
Rgb FromHex(unsigned hex);
void SetColour(cairo_t* cr, const Rgb& colour, double alpha = 1);

inline constexpr const char* kFont = "Liberation Sans";
void Text(cairo_t* cr, double x, double y, const std::string& text, double size, bool bold = false);
double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold = false);
// Text with a white halo, readable over the colours: the outlines stroked
// `kHaloWidth` wide in white, then filled.
inline constexpr double kHaloWidth = 2.2;
void HaloText(cairo_t* cr, double x, double y, const std::string& text, double size);

// `value` with `decimals` decimals, in the C locale's form.
std::string Decimal(double value, int decimals);

// The first of the round steps 1, 2, 5 × 10^k from `smallest` on that cuts
// `span` into at most `pieces`.
double RoundStep(double span, int pieces, double smallest);

}  // namespace ortava::batch::gis
