// Inputs that hold the filtered computation to the exact one: two models and
// sets of lines (random points, the area's limits and the grid's nodes, and
// values placed just off the boundaries where their printed decimals change).
#pragma once

#include <random>
#include <string>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"

namespace ortava::test_support {

// A smooth model like the real one, or one of random 32-bit values; loaded once.
const GeoidGrid& FilterTestGrid(bool smooth);

// `count` random points inside the area's margin, with heights.
std::string RandomLines(std::mt19937_64& random, int count);

// The limits of the area, the nodes and points 0.00001″ off them, with
// ordinary, huge and negative heights.
std::string EdgeLines();

// Heights that put the value of tasks 2 and 3 δ from the boundary halfway
// between two printed values, for δ from 0 to 1e-6 m either way.
std::string TieLines(std::mt19937_64& random, const GeoidGrid& grid, FrameOption frame, int points);

// Points whose N′ in `frame` lies δ from such a boundary, for δ from 0 to
// about 1e-6 m either way: the value of task 1, and the N′ beside the value
// of tasks 2 and 3.
std::string HeightAnomalyTieLines(std::mt19937_64& random, const GeoidGrid& grid, FrameOption frame,
                                  int points);

}  // namespace ortava::test_support
