// The model under a run's map: N as a colour field over the nodes that the
// map shows, with contour lines from GDAL's contour generator labelled with
// their heights, and the edge of the model's grid.
#pragma once

#include <cairo.h>

#include <string>

#include "batch/gis/GisModule.h"
#include "batch/gis/MapPage.h"

namespace ortava::batch::gis {

// The values shown and the contours' step, for the legend.
struct ModelScale {
  bool any = false;  // whether any node lies in the map
  double low = 0, high = 0, step = 1;
  int decimals = 0;  // of the contours' labels
};

// A perceptual scale from low (dark blue) to high (yellow), `t` from 0 to 1.
Rgb RampColour(double t);

// False, with the reason, when GDAL cannot draw the contours.
bool DrawModel(cairo_t* cr, const ModelValues& model, const Projection& map, ModelScale& scale,
               std::string& error);

}  // namespace ortava::batch::gis
