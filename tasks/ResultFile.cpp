/*
 * Owns a POSIX file descriptor from Create to Close, with Flush emptying the buffer through write.
 * The destructor only closes the descriptor, so lines still in the buffer reach the file only if
 * Close is called.
 */
#include "ResultFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ortava {
namespace {

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

}  // namespace

ResultFile::~ResultFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::error_code ResultFile::Create(const std::filesystem::path& path) {
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor_ < 0) return LastSystemError();
  buffer_.clear();
  buffer_.reserve(kFlushSize + 4096);  // room for the line that crosses the flush size
  return {};
}

std::error_code ResultFile::Flush() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    ssize_t written = ::write(descriptor_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastSystemError();
    }
    // write may take fewer bytes than it was offered; the loop then offers the rest.
    data += written;
    left -= std::size_t(written);
  }
  buffer_.clear();
  return {};
}

std::error_code ResultFile::Close() {
  if (descriptor_ < 0) return {};
  std::error_code error = Flush();
  if (::close(descriptor_) != 0 && !error) error = LastSystemError();
  // Stops the destructor or a second Close from closing this number again, which the system may
  // since have given to another file.
  descriptor_ = -1;
  buffer_.clear();
  return error;
}

}  // namespace ortava
