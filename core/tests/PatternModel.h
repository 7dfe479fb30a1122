// The core tests' model: values that tell every node apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GeoidGrid.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava::test_support {

// A model with no two neighbouring values alike: the first values exercise
// the byte order and the extremes of 32 bits, and cell (100, 600) holds
// 3000000, 3000200 / 3000400, 3000700 (rows 100 / 101).
std::int32_t PatternValue(std::size_t index);
std::int32_t PatternValue(int r, int k);

std::vector<std::int32_t> PatternValues(std::size_t count);

// How many of the grid's values differ from the pattern, over the first `count`.
std::size_t CountPatternMismatches(const GeoidGrid& grid, std::size_t count = kGridValues);

}  // namespace ortava::test_support
