// The map of a run, drawn with Cairo on a landscape A4 page (PNG at 150 dpi,
// SVG or PDF): by default the job's own points with a margin around them,
// or the whole model's area; the model's N as a colour field with labelled
// contour lines, the edge of its grid, a graticule, a PL-1992 kilometre grid
// on a small map, a scale bar, the points by status with their names where
// they fit, a title and a legend.
#pragma once

#include <string>

#include "batch/gis/GisModule.h"

namespace ortava::batch::gis {

bool DrawRunMap(const MapRequest& request, std::string& bytes, std::string& error);

}  // namespace ortava::batch::gis
