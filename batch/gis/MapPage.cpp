/*
 * Turns degrees into page points and supplies the colours, texts and round numbers that the map's
 * parts share. A Projection settles its scales and the extent shown once, in its constructor, and
 * X and Y then only apply them. The text functions set their font on each call, so they do not
 * depend on what was drawn before, but they leave the context changed.
 */
#include "batch/gis/MapPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ortava::batch::gis {
namespace {

constexpr double kMetresPerDegree = 111200;  // of latitude, near enough for a scale bar

}  // namespace

Projection::Projection(const Extent& extent, const Frame& frame) : frame_(frame) {
  const double aspect = std::cos((extent.south + extent.north) / 2 * kPi / 180);
  // Keeps the divisions below finite for an extent without width or height.
  const double width = std::max(extent.east - extent.west, 1e-9),
               height = std::max(extent.north - extent.south, 1e-9);
  // The tighter direction decides. A 1° by 1° extent at 52°N in a 600 by 500 frame allows 975 or
  // 500 points per degree; 500 is taken, and the frame then shows about 1.95° of longitude.
  yScale_ = std::min(frame.width / (width * aspect), frame.height / height);
  xScale_ = yScale_ * aspect;
  const double middleLongitude = (extent.west + extent.east) / 2,
               middleLatitude = (extent.south + extent.north) / 2;
  shown_.west = middleLongitude - frame.width / 2 / xScale_;
  shown_.east = middleLongitude + frame.width / 2 / xScale_;
  shown_.north = middleLatitude + frame.height / 2 / yScale_;
  shown_.south = middleLatitude - frame.height / 2 / yScale_;
}

double Projection::PointsPerMetre() const { return yScale_ / kMetresPerDegree; }

// The clip lasts until the caller's cairo_restore, so cairo_save must come first.
void Projection::Clip(cairo_t* cr) const {
  cairo_rectangle(cr, frame_.left, frame_.top, frame_.width, frame_.height);
  cairo_clip(cr);
}

Rgb FromHex(unsigned hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

void SetColour(cairo_t* cr, const Rgb& colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void Text(cairo_t* cr, double x, double y, const std::string& text, double size, bool bold) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance rather than the inked width, so spaces at the ends count too.
  return extents.x_advance;
}

void HaloText(cairo_t* cr, double x, double y, const std::string& text, double size) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, kHaloWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // no spikes at the letters' corners
  // White goes first: the fill then covers the half of the stroke that lies inside the letters.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_fill(cr);
}

std::string Decimal(double value, int decimals) {
  char text[64];
  if (value == 0) value = 0;  // no "-0.0"
  return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr};
}

double RoundStep(double span, int pieces, double smallest) {
  // An infinite or NaN span would never satisfy the test below, and the loop would not end.
  if (!std::isfinite(span) || span <= 0) return smallest;
  for (double power = smallest;; power *= 10) {
    // For a span of 0.37, 10 pieces and 0.01 as the smallest, the tries give 37, 18.5 and 7.4
    // pieces, so the step is 0.05.
    for (double factor : {1.0, 2.0, 5.0}) {
      if (span / (power * factor) <= pieces) return power * factor;
    }
  }
}

}  // namespace ortava::batch::gis
