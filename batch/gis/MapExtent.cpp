/*
 * Chooses the part of the Earth that a map shows. JobExtent takes the box around the points inside
 * the model's grid, falls back to the box around all points, and then to the whole view when there
 * are none. The box is then widened and cut to the view's limits.
 */
#include "batch/gis/MapExtent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ortava::batch::gis {
namespace {

constexpr double kMetresPerDegree = 111200;

// The smallest extent that holds every point for which `take` is true;
// false when there is none.
template <class Take>
bool Enclose(std::span<const MapPoint> points, Take take, Extent& extent) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Inverted, so that the first point taken sets all four sides; it also discards what an earlier
  // call left behind.
  extent = {kInfinity, -kInfinity, kInfinity, -kInfinity};
  bool any = false;
  for (const MapPoint& point : points) {
    if (!take(point)) continue;
    any = true;
    extent.west = std::min(extent.west, point.longitude());
    extent.east = std::max(extent.east, point.longitude());
    extent.south = std::min(extent.south, point.latitude());
    extent.north = std::max(extent.north, point.latitude());
  }
  return any;
}

}  // namespace

Extent GridExtent(const ModelValues& model) {
  return {kGridWest, kGridWest + (model.columns - 1) * kGridStep, kGridSouth,
          kGridSouth + (model.rows - 1) * kGridStep};
}

Extent JobExtent(std::span<const MapPoint> points, const ModelValues& model) {
  const Extent grid = GridExtent(model);
  Extent extent;
  if (!Enclose(
          points, [&grid](const MapPoint& p) { return grid.Holds(p.latitude(), p.longitude()); }, extent) &&
      !Enclose(
          points, [](const MapPoint&) { return true; }, extent)) {
    return kModelView;  // no point to show
  }
  const double cosine = std::cos((extent.south + extent.north) / 2 * kPi / 180);
  const double across = std::max((extent.north - extent.south) * kMetresPerDegree,
                                 (extent.east - extent.west) * kMetresPerDegree * cosine);
  // A single point has no size and gets 400 / 111200, about 0.0036°. Longitude is widened by
  // margin / cosine, since its degrees are shorter: about 0.0058° at 52°N.
  const double margin = std::max(across / 10, kMinimumMargin) / kMetresPerDegree;
  extent.west = std::max(extent.west - margin / cosine, kModelView.west);
  extent.east = std::min(extent.east + margin / cosine, kModelView.east);
  extent.south = std::max(extent.south - margin, kModelView.south);
  extent.north = std::min(extent.north + margin, kModelView.north);
  // Clamping turns a box outside the view inside out: points near 10°E give west 12.5 and east
  // about 10.
  if (extent.west >= extent.east || extent.south >= extent.north) return kModelView;  // all far away
  return extent;
}

}  // namespace ortava::batch::gis
