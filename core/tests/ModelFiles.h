// Model files for the tests, written byte by byte in the file's own
// little-endian layout, in a temporary folder of their own.
#pragma once

#include "GeoidGrid.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ortava::testing {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A model with no two neighbouring values alike: the first values exercise
// the byte order and the extremes of 32 bits, and cell (100, 600) holds
// 3000000, 3000200 / 3000400, 3000700 (rows 100 / 101).
std::int32_t PatternValue(std::size_t index);
std::int32_t PatternValue(int r, int k);

std::vector<std::int32_t> PatternValues(std::size_t count);
std::vector<std::int32_t> ConstantValues(std::int32_t value);

// Writes `values` and then `trailing` raw bytes to `path`.
void WriteModelFile(const std::filesystem::path& path, const std::vector<std::int32_t>& values,
                    const std::string& trailing = {});

// How many of the grid's values differ from the pattern, over the first `count`.
std::size_t CountPatternMismatches(const GeoidGrid& grid, std::size_t count = kGridValues);

}  // namespace ortava::testing
