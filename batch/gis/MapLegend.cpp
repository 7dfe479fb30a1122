/*
 * Writes the texts around the map and explains its colours, markers and grids. DrawLegend works
 * downwards with one position y, which DrawColourBar also moves on, so a section that is left out
 * leaves no gap. The scale, the grid and the points must already have been filled in by the
 * drawing of the map, because the legend only reports them.
 */
#include "batch/gis/MapLegend.h"

#include <array>
#include <cmath>
#include <map>

#include "batch/gis/MapPoints.h"

namespace ortava::batch::gis {
namespace {

constexpr double kLine = 12;

void DrawColourBar(cairo_t* cr, const ModelScale& scale, double left, double& y) {
  Text(cr, left, y, "anomalia wysokości N modelu [m]", 8);
  y += 8;
  constexpr double kBarHeight = 100, kBarWidth = 14;
  for (int i = 0; i < int(kBarHeight); ++i) {
    // Starts with the highest value's colour at the top. The strips are 1 point apart but 1.2
    // high, so the overlap hides seams between them.
    SetColour(cr, RampColour(1 - i / kBarHeight));
    cairo_rectangle(cr, left, y + i, kBarWidth, 1.2);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  // A flat field has no span; 1 avoids dividing by zero when the ticks are placed.
  const double span = scale.high > scale.low ? scale.high - scale.low : 1;
  const double tick = RoundStep(span, 6, 0.01);
  const int decimals = tick < 0.1 ? 2 : tick < 1 ? 1 : 0;
  // The small allowance keeps a tick at the very top when repeated addition has carried it
  // slightly past scale.high.
  for (double value = std::ceil(scale.low / tick) * tick; value <= scale.high + tick * 1e-9; value += tick) {
    const double at = y + kBarHeight * (1 - (value - scale.low) / span);
    cairo_new_path(cr);
    cairo_move_to(cr, left + kBarWidth, at);
    cairo_line_to(cr, left + kBarWidth + 3, at);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    Text(cr, left + kBarWidth + 5, at + 2.5, Decimal(value, decimals), 7);
  }
  y += kBarHeight + 14;
  Text(cr, left, y, "warstwice co " + Decimal(scale.step, scale.decimals) + " m; gruba ramka: granica siatki",
       7.5);
  y += 18;
}

// The tasks that have points, with their points by status.
using Counts = std::map<int, std::array<std::size_t, 3>>;
// The index in byTask is the task's number, and the ordered map lists the tasks by rising number.
Counts CountsOf(const DrawnPoints& points) {
  Counts counts;
  for (std::size_t task = 0; task < points.byTask.size(); ++task) {
    const std::array<std::size_t, 3>& byStatus = points.byTask[task];
    if (byStatus[0] + byStatus[1] + byStatus[2] != 0) counts[int(task)] = byStatus;
  }
  return counts;
}

}  // namespace

// Polish plural forms: 2 to 4 and 22 take "punkty", while 5, 21 and 112 take "punktów". `tens`
// holds the last two digits, so that 12 to 14 are excepted in every hundred.
std::string BeyondMapNote(std::size_t places) {
  const std::size_t tens = places % 100, units = places % 10;
  const char* noun = places == 1                                            ? "punkt"
                     : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? "punkty"
                                                                            : "punktów";
  return std::to_string(places) + " " + noun + " poza mapą";
}

void DrawTitle(cairo_t* cr, const MapRequest& request, double left, double baseline) {
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  Text(cr, left, baseline, request.title, 11, true);
  Text(cr, left, baseline + 13,
       "układ " + request.frameLabel + " · " + request.date + " · model SHA-256 " + request.modelDigest + "…",
       8);
}

void DrawLegend(cairo_t* cr, const LegendContents& legend, double left, double top) {
  double y = top + 10;
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  Text(cr, left, y, "Ortava — TELLUMAP 2008Z", 10, true);
  y += 16;
  if (legend.scale.any) DrawColourBar(cr, legend.scale, left, y);
  // Indexed by the value of RowStatus, as the counts are; the order here must follow that
  // enumeration.
  static constexpr const char* kLabels[] = {"obliczone", "poza obszarem modelu",
                                            "błędne rekordy z położeniem"};
  for (const auto& [task, counts] : CountsOf(legend.points)) {
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    Text(cr, left, y, "zadanie " + std::to_string(task), 8, true);
    y += kLine;
    for (RowStatus status : {RowStatus::Computed, RowStatus::Outside, RowStatus::Faulty}) {
      DrawMarker(cr, left + 8, y - 3, status);
      cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
      Text(cr, left + 16, y,
           std::string(kLabels[std::size_t(status)]) + ": " + std::to_string(counts[std::size_t(status)]), 8);
      y += kLine;
    }
    y += 3;
  }
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  if (legend.points.placesBeyond > 0) {
    Text(cr, left, y, BeyondMapNote(legend.points.placesBeyond), 8, true);
    y += kLine + 3;
  }
  if (legend.grid.drawn) {
    Text(cr, left, y, "siatka PL-1992 co " + Decimal(legend.grid.kilometres, 0) + " km (x, y w km)", 7.5);
    y += kLine;
  }
  Text(cr, left, y, "B, L: ETRS89 (GRS80), stopnie", 7.5);
}

}  // namespace ortava::batch::gis
