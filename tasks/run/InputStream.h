// An input of a run (the model, a task's input, standard input) read through
// stdio from a descriptor that the run opened once: its bytes counted and,
// when asked, hashed as they are read, so that the run can tell what it read
// without opening anything a second time. Standard input is borrowed: read,
// never closed.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>

#include "tasks/run/ByteDigest.h"
#include "tasks/run/Descriptor.h"

namespace ortava {

class InputStream {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // `descriptor` is closed with the stream unless `borrowed`.
  InputStream(int descriptor, bool borrowed);
  ~InputStream();
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // Nothing when the system could not make the stream (out of memory).
  std::FILE* file() const { return file_; }
  // The file as opened (fstat); st_mode 0 when it could not be looked at.
  const struct ::stat& status() const { return status_; }
  // Hashes what is read from now on; call before the first read.
  void TakeDigest() { digest_.emplace(); }

  // The size and SHA-256 of the whole input, when every byte of it passed:
  // a regular file is read on to its end for that (after a Ctrl-Z, say);
  // anything else that was not read to its end, or a read failure, gives nothing.
  std::optional<FileDigest> Digest();

 private:
  static ssize_t Read(void* cookie, char* buffer, std::size_t size);
  static int Close(void* cookie);

  int descriptor_;
  bool borrowed_;
  struct ::stat status_ {};
  std::unique_ptr<char[]> buffer_;  // stdio's buffer of `file_`, freed after it is closed
  std::FILE* file_ = nullptr;
  std::optional<ByteDigest> digest_;
  bool atEnd_ = false;
  bool failed_ = false;
};

}  // namespace ortava
