#include "tasks/run/ByteDigest.h"

namespace ortava {

void ByteDigest::Update(std::string_view bytes) {
  sha256_update(&context_, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  size_ += bytes.size();
}

FileDigest ByteDigest::Finish() const {
  sha256_ctx context = context_;  // the digest ends a context; this one may go on
  std::uint8_t hash[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof hash, hash);
  FileDigest digest{size_, {}};
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::uint8_t byte : hash) {
    digest.sha256 += kHex[byte >> 4];
    digest.sha256 += kHex[byte & 0xF];
  }
  return digest;
}

}  // namespace ortava
