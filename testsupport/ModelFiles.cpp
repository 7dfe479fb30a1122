/*
 * Builds model files in memory and writes them whole; the pattern and constant forms both go
 * through the vector form, which alone fixes the byte order.
 */
#include "testsupport/ModelFiles.h"

#include <string>

#include "testsupport/TemporaryFolder.h"

namespace ortava::test_support {

void WriteModelFile(const std::filesystem::path& file, const std::vector<std::int32_t>& values,
                    std::string_view trailing) {
  std::string bytes;
  bytes.reserve(values.size() * 4 + trailing.size());
  for (const std::int32_t value : values) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Shifts put the lowest byte first on any machine: 3000000, or 0x2DC6C0, becomes C0 C6 2D 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
  bytes += trailing;
  WriteFile(file, bytes);
}

void WriteModelFile(const std::filesystem::path& file, const ModelPattern& pattern, std::size_t values) {
  std::vector<std::int32_t> nodes(values);
  // Fewer values than the grid holds give a file that ends early.
  for (std::size_t i = 0; i < values; ++i) nodes[i] = pattern(int(i / kGridColumns), int(i % kGridColumns));
  WriteModelFile(file, nodes);
}

void WriteConstantModel(const std::filesystem::path& file, std::int32_t value) {
  WriteModelFile(file, std::vector<std::int32_t>(kGridValues, value));
}

}  // namespace ortava::test_support
