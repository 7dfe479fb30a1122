// Sequential reader of the model file: little-endian signed 32-bit values,
// fetched from the file in large blocks and handed out one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/ExtendedPrecision.h"

namespace ortava {

class ModelFileReader {
 public:
  // Opens `path`; error() tells whether that failed. At most `maxValues`
  // values are read, so bytes beyond them are never fetched.
  ModelFileReader(const std::filesystem::path& path, std::size_t maxValues);
  ~ModelFileReader();
  ModelFileReader(const ModelFileReader&) = delete;
  ModelFileReader& operator=(const ModelFileReader&) = delete;

  // The next value in file order; false at the end of the file (a trailing
  // partial value counts as missing), after a read error or after maxValues.
  bool Next(std::int32_t& value) {
    if (next_ == end_ && !Refill()) return false;
    value = *next_++;
    return true;
  }

  // The system's error from opening or reading, if any.
  std::error_code error() const { return error_; }

 private:
  bool Refill();

  std::FILE* file_ = nullptr;
  std::error_code error_;
  std::size_t remaining_;  // values still allowed to be read
  std::vector<std::int32_t> block_;
  const std::int32_t* next_ = nullptr;
  const std::int32_t* end_ = nullptr;
};

}  // namespace ortava
