// The map of a run, drawn with Cairo on a landscape A4 page (PNG at 150 dpi,
// SVG or PDF): the model's N as a colour field with contour lines from GDAL's
// contour generator, labelled with their heights; the edge of the model's
// grid; a graticule of whole degrees with their labels; the run's points,
// coloured by status, with their names where they fit; and a legend with the
// colour scale, the counts, the frame, the model's SHA-256 and the date.
#pragma once

#include <string>

#include "batch/gis/GisModule.h"

namespace ortava::batch::gis {

// The colours of the points, for whoever checks the picture.
inline constexpr unsigned kComputedColour = 0xD7191C, kOutsideColour = 0xFF7F00, kFaultyColour = 0xE7298A;

bool DrawRunMap(const MapRequest& request, std::string& bytes, std::string& error);

}  // namespace ortava::batch::gis
