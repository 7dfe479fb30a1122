// A file as the file system knows it, whatever name or link leads to it: to
// tell that two names lead to one file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace ortava {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const struct ::stat& status) { return {status.st_dev, status.st_ino}; }

// Nothing when no file is there (or it cannot be looked at).
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// The file open on `descriptor`.
std::optional<FileIdentity> IdentityOfOpen(int descriptor);

}  // namespace ortava
