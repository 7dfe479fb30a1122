#include "testsupport/ModelFiles.h"

#include <bit>
#include <cstring>
#include <string>

#include "testsupport/TemporaryFolder.h"

namespace ortava::test_support {

void WriteModelFile(const std::filesystem::path& file, const std::vector<std::int32_t>& values,
                    std::string_view trailing) {
  // The file's values are little-endian, as on every machine the programs run
  // on: one copy of their bytes, which the sanitizers check once rather than
  // byte by byte (a model is some 3.8 MB, written by many tests).
  static_assert(std::endian::native == std::endian::little);
  std::string bytes(values.size() * sizeof(std::int32_t), '\0');
  // An empty file has no values, and memcpy takes no null pointer even for no bytes.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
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
