// The measures drawn over a run's map: a graticule of round degrees labelled
// at the frame's edges, a PL-1992 (EPSG:2180) kilometre grid where the map
// is small enough for one, and a scale bar.
#pragma once

#include <cairo.h>

#include "batch/gis/MapPage.h"

namespace ortava::batch::gis {

// PL-1992's grid is drawn when the map shows at most this much across.
inline constexpr double kLargestGridMetres = 40000;

// Whether the kilometre grid was drawn, and its step.
struct KilometreGrid {
  bool drawn = false;
  double kilometres = 0;
};

void DrawGraticule(cairo_t* cr, const Projection& map);
KilometreGrid DrawKilometreGrid(cairo_t* cr, const Projection& map);
void DrawScaleBar(cairo_t* cr, const Projection& map);

}  // namespace ortava::batch::gis
