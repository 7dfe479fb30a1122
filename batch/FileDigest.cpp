/*
 * Hashes a file block by block through one descriptor, so memory use does not grow with the file.
 * The size is counted from the bytes hashed, not asked of the file system, so both results
 * describe the same read.
 */
#include "batch/FileDigest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <nettle/sha2.h>

#include "core/SystemError.h"

namespace ortava::batch {

std::optional<FileDigest> DigestFile(const std::filesystem::path& path, std::error_code& error) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = SystemError();
    return std::nullopt;
  }
  sha256_ctx context;
  sha256_init(&context);
  FileDigest digest;
  std::vector<std::uint8_t> buffer(256 * 1024);
  while (true) {
    ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    // A signal came before any byte was read, so the same read is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Taken before close, which may change errno.
      error = SystemError();
      ::close(descriptor);
      return std::nullopt;
    }
    if (got == 0) break;
    sha256_update(&context, std::size_t(got), buffer.data());
    digest.size += std::uintmax_t(got);
  }
  ::close(descriptor);

  std::uint8_t hash[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof hash, hash);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::uint8_t byte : hash) {
    // High half first: 0xA7 gives "a7".
    digest.sha256 += kHex[byte >> 4];
    digest.sha256 += kHex[byte & 0xF];
  }
  error.clear();
  return digest;
}

}  // namespace ortava::batch
