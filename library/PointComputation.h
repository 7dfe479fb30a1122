// The points of the library's Model: each one as a record of the programs is
// computed (interpolation, frame adjustment, the task's value), arrays in
// blocks whose grid cells are fetched together, on several threads.
#pragma once

#include <cstddef>
#include <optional>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "core/double/DoubleKernel.h"
#include "ortava/Model.h"
#include "tasks/run/TaskDefinitions.h"

namespace ortava::library {

// What stays fixed over the points of one call.
struct PointComputation {
  const GeoidGrid& grid;
  FrameOption frame;
  TaskValue value;
  bool readsHeight;  // NormalHeight and EllipsoidalHeight
  // The double computation of the arrays of doubles (ChosenDoubleKernel);
  // nothing computes every value exactly.
  std::optional<DoubleKernel> kernel;
};

// The computation of `quantity` in `frame`; std::invalid_argument for values
// that are none of the enumerators.
PointComputation MakePointComputation(const GeoidGrid& grid, Quantity quantity, Frame frame);

// One point, B and L in arc-seconds.
PointResult ComputePoint(const PointComputation& computation, long double B, long double L,
                         long double height);

// B, L in arc-seconds of a decimal-degree value.
inline long double DegreesToArcSeconds(double degrees) { return static_cast<long double>(degrees) * 3600.0L; }

// The points of the columns, on `threads` threads (0: the default), after
// the checks that Model::Compute promises. Doubles are first computed with
// the computation's kernel: a value whose millimetres the window decides is
// returned as the double computation gave it, every other one is the exact
// value rounded to double. Arc-seconds are computed exactly.
void ComputeArrays(const PointComputation& computation, const DegreeColumns& points, Column<double> values,
                   Column<PointStatus> statuses, std::size_t threads);
void ComputeArrays(const PointComputation& computation, const ArcSecondColumns& points,
                   Column<long double> values, Column<PointStatus> statuses, std::size_t threads);

}  // namespace ortava::library
