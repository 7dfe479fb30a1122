#include "tasks/run/InputStream.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "tasks/run/PipeBuffer.h"

namespace ortava {

InputStream::InputStream(int descriptor, bool borrowed) : descriptor_(descriptor), borrowed_(borrowed) {
  if (::fstat(descriptor_, &status_) != 0) status_ = {};
  WidenIfPipe(descriptor_);
  file_ = ::fopencookie(this, "rb", {&InputStream::Read, nullptr, nullptr, &InputStream::Close});
  // A buffer as large as the reads of the chunk reader and the model loader,
  // which then go straight into their own buffers (a cookie stream's default
  // would read a byte at a time). It must be the stream's own: given no
  // buffer, glibc ignores the size and reads 8 KiB at a time, a system call
  // for every 8 KiB of input.
  // Failing, it keeps the default buffer: slower, not wrong.
  if (file_ != nullptr) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    (void)std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
  }
}

InputStream::~InputStream() {
  if (file_ != nullptr) (void)std::fclose(file_);  // only read: a failing close loses nothing
  if (!borrowed_) ::close(descriptor_);
}

ssize_t InputStream::Read(void* cookie, char* buffer, std::size_t size) {
  auto* self = static_cast<InputStream*>(cookie);
  ssize_t got;
  do {
    got = ::read(self->descriptor_, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    self->failed_ = true;
  } else if (got == 0) {
    self->atEnd_ = true;
  } else if (self->digest_) {
    self->digest_->Update({buffer, std::size_t(got)});
  }
  return got;
}

int InputStream::Close(void*) { return 0; }  // the descriptor is the stream's owner's

std::optional<FileDigest> InputStream::Digest() {
  if (!digest_ || failed_) return std::nullopt;
  if (!atEnd_ && S_ISREG(status_.st_mode)) {
    // stdio's buffer holds bytes read already; reading on below it is safe
    // because they were hashed when read.
    std::vector<char> rest(256 * 1024);
    while (!atEnd_ && !failed_) Read(this, rest.data(), rest.size());
  }
  if (!atEnd_ || failed_) return std::nullopt;
  return digest_->Finish();
}

}  // namespace ortava
