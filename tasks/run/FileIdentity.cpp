/*
 * Stats a path or an open descriptor and keeps only device and inode, so that a link compares
 * equal to its target.
 */
#include "tasks/run/FileIdentity.h"

namespace ortava {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOfOpen(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

}  // namespace ortava
