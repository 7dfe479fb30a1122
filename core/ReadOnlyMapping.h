// The first bytes of a file mapped read-only into memory: its pages are read
// where the system keeps them, with no copy.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace ortava {

class ReadOnlyMapping {
 public:
  ReadOnlyMapping() = default;
  // Maps the first `bytes` (at least 1) of the regular file at `path`, when it
  // has that many; error() tells why not, fileSize() how many it had. A short
  // file is no error: it is left unmapped with its size known.
  ReadOnlyMapping(const std::filesystem::path& path, std::size_t bytes);
  ~ReadOnlyMapping();
  ReadOnlyMapping(ReadOnlyMapping&& other) noexcept;
  ReadOnlyMapping& operator=(ReadOnlyMapping&& other) noexcept;

  const void* data() const { return data_; }  // nullptr when not mapped
  std::size_t fileSize() const { return fileSize_; }
  std::error_code error() const { return error_; }

 private:
  void Release();

  void* data_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t fileSize_ = 0;
  std::error_code error_;
};

}  // namespace ortava
