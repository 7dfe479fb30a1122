#include "core/ModelFileReader.h"

#include <algorithm>
#include <bit>
#include <cerrno>

#include "core/SystemError.h"

namespace ortava {
namespace {

// 64 KiB per read: few system calls, and the block stays in the cache.
constexpr std::size_t kBlockValues = 16384;

// The file holds its values least significant byte first; only a big-endian
// machine has to reverse them.
void ToNativeOrder(std::int32_t* values, std::size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto bits = static_cast<std::uint32_t>(values[i]);
      values[i] = static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00u) |
                                            ((bits << 8) & 0xFF0000u) | (bits << 24));
    }
  }
}

}  // namespace

ModelFileReader::ModelFileReader(const std::filesystem::path& path, std::size_t maxValues)
    : remaining_(maxValues) {
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    error_ = SystemError();
    return;
  }
  // Blocks go straight into block_; a stdio buffer would only add a copy.
  (void)std::setvbuf(file_, nullptr, _IONBF, 0);  // failing, it keeps the buffer: slower, not wrong
  block_.resize(std::min(kBlockValues, maxValues));
}

ModelFileReader::~ModelFileReader() {
  if (file_ != nullptr) (void)std::fclose(file_);  // only read: a failing close loses nothing
}

bool ModelFileReader::Refill() {
  if (file_ == nullptr || remaining_ == 0) return false;
  const std::size_t wanted = std::min(remaining_, block_.size());
  errno = 0;
  const std::size_t bytes = std::fread(block_.data(), 1, wanted * sizeof(std::int32_t), file_);
  const std::size_t values = bytes / sizeof(std::int32_t);
  if (values < wanted) {
    // fread stops short only at the end of the file or on an error; either
    // way nothing more can be read.
    remaining_ = 0;
    if (std::ferror(file_)) error_ = SystemError();
  } else {
    remaining_ -= values;
  }
  ToNativeOrder(block_.data(), values);
  next_ = block_.data();
  end_ = next_ + values;
  return values > 0;
}

}  // namespace ortava
