#include "core/ReadOnlyMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/SystemError.h"

namespace ortava {

ReadOnlyMapping::ReadOnlyMapping(const std::filesystem::path& path, std::size_t bytes) {
  errno = 0;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error_ = SystemError();
    return;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error_ = SystemError();
  } else if (S_ISDIR(status.st_mode)) {
    error_ = std::make_error_code(std::errc::is_a_directory);  // what a read of it would say
  } else if (!S_ISREG(status.st_mode)) {
    error_ = std::make_error_code(std::errc::no_such_device);  // only a regular file maps
  } else {
    fileSize_ = static_cast<std::size_t>(status.st_size);
    if (fileSize_ >= bytes) {
      // Private: a writer of the file after this point may still change the
      // pages not yet read, as it would change a file being read.
      void* data = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, descriptor, 0);
      if (data == MAP_FAILED) {
        error_ = SystemError();
      } else {
        data_ = data;
        bytes_ = bytes;
      }
    }
  }
  ::close(descriptor);  // the mapping keeps the file
}

ReadOnlyMapping::~ReadOnlyMapping() { Release(); }

ReadOnlyMapping::ReadOnlyMapping(ReadOnlyMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      fileSize_(other.fileSize_),
      error_(other.error_) {}

ReadOnlyMapping& ReadOnlyMapping::operator=(ReadOnlyMapping&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    fileSize_ = other.fileSize_;
    error_ = other.error_;
  }
  return *this;
}

void ReadOnlyMapping::Release() {
  if (data_ != nullptr) ::munmap(data_, bytes_);
  data_ = nullptr;
  bytes_ = 0;
}

}  // namespace ortava
