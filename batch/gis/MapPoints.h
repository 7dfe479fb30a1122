// The run's points on its map: a disc for a computed point and for one
// outside the model's area, a ring for a faulty record whose place could be
// read, the flagged ones drawn above the computed ones so that none hides
// in a cluster; names where they fit, never over one another.
#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <vector>

#include "batch/gis/GisModule.h"
#include "batch/gis/MapPage.h"

namespace ortava::batch::gis {

// The colours of the points, for whoever checks the picture.
inline constexpr unsigned kComputedColour = 0xD7191C, kOutsideColour = 0xFF7F00, kFaultyColour = 0xE7298A;

void DrawMarker(cairo_t* cr, double x, double y, RowStatus status);
// How far from its centre the marker of `status` reaches, in page points.
double MarkerReach(RowStatus status);

// What the legend tells of the points: how many places (points of every
// task at one place counted once) lie beyond the map, and the points of
// each task (0 to 255) by status, wherever they lie.
struct DrawnPoints {
  std::size_t placesBeyond = 0;
  std::array<std::array<std::size_t, 3>, 256> byTask{};
};

// Draws the points that the map shows.
DrawnPoints DrawPoints(cairo_t* cr, const MapRequest& request, const Projection& map);

}  // namespace ortava::batch::gis
