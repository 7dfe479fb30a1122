// Model files for tests, written in the file's own layout: signed 32-bit
// little-endian values in units of 0.00001 m, row after row from 48°N.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "core/GeoidGrid.h"

namespace ortava::test_support {

// `values` in file order, then `trailing` raw bytes.
void WriteModelFile(const std::filesystem::path& file, const std::vector<std::int32_t>& values,
                    std::string_view trailing = {});

// The first `values` nodes of a pattern of (row, column), in file order.
using ModelPattern = std::function<std::int32_t(int row, int column)>;
void WriteModelFile(const std::filesystem::path& file, const ModelPattern& pattern,
                    std::size_t values = kGridValues);

// Every node `value`, so N is value × 0.00001 m wherever a point is inside.
void WriteConstantModel(const std::filesystem::path& file, std::int32_t value);

}  // namespace ortava::test_support
