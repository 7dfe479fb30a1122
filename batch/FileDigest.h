// What the provenance report tells of a file: its size and SHA-256.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace ortava::batch {

struct FileDigest {
  std::uintmax_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// The file's bytes as they are now; nothing when it cannot be read (the reason in `error`).
std::optional<FileDigest> DigestFile(const std::filesystem::path& path, std::error_code& error);

}  // namespace ortava::batch
