/*
 * Builds the test grid's contents from the index alone, so a test can write the values out and
 * later check a loaded grid against the same formula without keeping a copy.
 */
#include "core/tests/PatternModel.h"

#include <limits>

namespace ortava::test_support {

std::int32_t PatternValue(std::size_t index) {
  switch (index) {
    case 0:
      return 0x01020304;
    case 1:
      return -1;
    case 2:
      return std::numeric_limits<std::int32_t>::min();
    case 3:
      return std::numeric_limits<std::int32_t>::max();
  }
  // From index 4 on the value depends on row and column. A step of one column adds 104729 modulo
  // 1000003 and a step of one row 7919, neither a multiple of the modulus, so neighbours under the
  // formula differ.
  const std::size_t r = index / kGridColumns;
  const std::size_t k = index % kGridColumns;
  if (r == 100 && k == 600) return 3000000;
  if (r == 100 && k == 601) return 3000200;
  if (r == 101 && k == 600) return 3000400;
  if (r == 101 && k == 601) return 3000700;
  // 25 m to 35 m, rough from node to node.
  return 2500000 + static_cast<std::int32_t>((r * 7919 + k * 104729) % 1000003);
}

std::int32_t PatternValue(int r, int k) {
  return PatternValue(std::size_t(r) * kGridColumns + std::size_t(k));
}

std::vector<std::int32_t> PatternValues(std::size_t count) {
  std::vector<std::int32_t> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = PatternValue(i);
  return values;
}

std::size_t CountPatternMismatches(const GeoidGrid& grid, std::size_t count) {
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (grid.Value(int(i / kGridColumns), int(i % kGridColumns)) != PatternValue(i)) ++mismatches;
  }
  return mismatches;
}

}  // namespace ortava::test_support
