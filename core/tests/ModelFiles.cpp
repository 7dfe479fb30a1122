/*
 * Builds model files and the values in them for tests, and compares a loaded grid with those
 * values. PatternValue is the single source: the writer's input and the mismatch count both come
 * from it.
 */
#include "ModelFiles.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace ortava::testing {

TempFolder::TempFolder() {
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the string then
  // holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "ortava-core-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failed removal instead of throwing it out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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
  const std::size_t r = index / kGridColumns;
  const std::size_t k = index % kGridColumns;
  if (r == 100 && k == 600) return 3000000;
  if (r == 100 && k == 601) return 3000200;
  if (r == 101 && k == 600) return 3000400;
  if (r == 101 && k == 601) return 3000700;
  // 25 m to 35 m, rough from node to node.
  return 2500000 + static_cast<std::int32_t>((r * 7919 + k * 104729) % 1000003);
}

std::int32_t PatternValue(int r, int k) { return PatternValue(std::size_t(r) * kGridColumns + k); }

std::vector<std::int32_t> PatternValues(std::size_t count) {
  std::vector<std::int32_t> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = PatternValue(i);
  return values;
}

std::vector<std::int32_t> ConstantValues(std::int32_t value) { return std::vector<std::int32_t>(kGridValues, value); }

void WriteModelFile(const std::filesystem::path& path, const std::vector<std::int32_t>& values,
                    const std::string& trailing) {
  std::string bytes;
  bytes.reserve(values.size() * 4 + trailing.size());
  for (const std::int32_t value : values) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Shifting out the lowest byte first fixes the layout whatever the machine's own byte order:
    // 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
  bytes += trailing;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings out errors of buffered writes, and it also fails if the file could not be
  // opened.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::size_t CountPatternMismatches(const GeoidGrid& grid, std::size_t count) {
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (grid.Value(int(i / kGridColumns), int(i % kGridColumns)) != PatternValue(i)) ++mismatches;
  }
  return mismatches;
}

}  // namespace ortava::testing
