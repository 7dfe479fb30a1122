// What a run's map shows: the whole model's area, or the job's own points
// with a margin around them, so that a job one kilometre across fills the
// page and a single point still shows its neighbourhood of the model.
#pragma once

#include <span>

#include "batch/gis/GisModule.h"
#include "batch/gis/MapPage.h"

namespace ortava::batch::gis {

// The model's area and a little of its surroundings.
inline constexpr Extent kModelView{12.5, 25.5, 47.5, 56.5};
// The model's grid itself.
Extent GridExtent(const ModelValues& model);

// The extent of the points that belong to the job's area (those inside the
// model's grid; all of them when none is), widened on every side by a tenth
// of its size and at least `kMinimumMargin` metres, never beyond kModelView.
inline constexpr double kMinimumMargin = 400;
Extent JobExtent(std::span<const MapPoint> points, const ModelValues& model);

}  // namespace ortava::batch::gis
