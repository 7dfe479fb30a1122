// The texts around a run's map: the title over it (the job, the frame, the
// date, the model's hash) and the legend beside it (the colour scale, the
// contours' step, the points of each task by status, the points beyond the
// map, the grids).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>

#include "batch/gis/GisModule.h"
#include "batch/gis/MapGrids.h"
#include "batch/gis/MapModel.h"
#include "batch/gis/MapPage.h"
#include "batch/gis/MapPoints.h"

namespace ortava::batch::gis {

// "1 punkt poza mapą", "3 punkty poza mapą", "5 punktów poza mapą".
std::string BeyondMapNote(std::size_t places);

void DrawTitle(cairo_t* cr, const MapRequest& request, double left, double baseline);

struct LegendContents {
  ModelScale scale;
  KilometreGrid grid;
  DrawnPoints points;
};
void DrawLegend(cairo_t* cr, const LegendContents& legend, double left, double top);

}  // namespace ortava::batch::gis
