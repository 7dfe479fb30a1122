// The size and SHA-256 of a file's bytes, taken as they pass while the run
// reads or writes them, so that what is told of a file is what the run saw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nettle/sha2.h>

namespace ortava {

struct FileDigest {
  std::uintmax_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
  bool operator==(const FileDigest&) const = default;
};

class ByteDigest {
 public:
  ByteDigest() { sha256_init(&context_); }
  void Update(std::string_view bytes);
  // Of every byte so far.
  FileDigest Finish() const;

 private:
  sha256_ctx context_;
  std::uintmax_t size_ = 0;
};

}  // namespace ortava
