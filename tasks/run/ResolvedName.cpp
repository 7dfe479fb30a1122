#include "tasks/run/ResolvedName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/SystemError.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel allows

std::error_code Code(int error) { return {error, std::generic_category()}; }

// The kernel's protected-links rule, applied whether or not the kernel
// applies it itself: in a sticky folder that others may write, a link is
// followed only by its owner or when the folder's owner owns it.
bool MayFollow(int folder, const struct ::stat& link) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return false;
  const bool guarded = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
  return !guarded || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

std::error_code ReadLink(int folder, const std::string& entry, std::string& target) {
  std::vector<char> text(256);
  for (;;) {
    ssize_t length = ::readlinkat(folder, entry.c_str(), text.data(), text.size());
    if (length < 0) return SystemError();
    if (std::size_t(length) < text.size()) {
      target.assign(text.data(), std::size_t(length));
      return {};
    }
    text.resize(text.size() * 2);
  }
}

// Opens the folder part of `name` (relative to `base`) and keeps the last part.
std::error_code OpenFolderOf(int base, const fs::path& name, ResolvedName& resolved) {
  std::string entry = name.filename().string();
  if (entry.empty() || entry == "." || entry == "..") return Code(EISDIR);
  const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
  int opened = ::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return SystemError();
  resolved.folder.Reset(opened);
  struct stat status {};
  if (::fstat(opened, &status) != 0) return SystemError();
  resolved.folderIdentity = IdentityOf(status);
  resolved.entry = std::move(entry);
  return {};
}

}  // namespace

std::error_code ResolveName(const fs::path& path, ResolvedName& resolved) {
  resolved = ResolvedName{};
  if (std::error_code error = OpenFolderOf(AT_FDCWD, path, resolved)) return error;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    if (::fstatat(resolved.folder.get(), resolved.entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? std::error_code{} : SystemError();
    }
    if (!S_ISLNK(status.st_mode)) {
      resolved.existing = status;
      return {};
    }
    if (!MayFollow(resolved.folder.get(), status)) return Code(EACCES);
    std::string target;
    if (std::error_code error = ReadLink(resolved.folder.get(), resolved.entry, target)) return error;
    ResolvedName next;
    std::error_code error = OpenFolderOf(resolved.folder.get(), target, next);
    struct stat behind {};
    const bool named = !error && ::fstatat(next.folder.get(), next.entry.c_str(), &behind, 0) == 0;
    if (!named && ::fstatat(resolved.folder.get(), resolved.entry.c_str(), &behind, 0) == 0) {
      // A link of the kernel's own to an open file without a name.
      resolved.existing = behind;
      resolved.unnamed = true;
      return {};
    }
    if (error) return error;
    resolved = std::move(next);
  }
  return Code(ELOOP);
}

bool SameDestination(const Destination& a, const Destination& b) {
  if (a.file && b.file) return *a.file == *b.file;
  return a.folder == b.folder && a.entry == b.entry;
}

Destination DestinationOf(const ResolvedName& resolved) {
  Destination destination{resolved.folderIdentity, resolved.entry, std::nullopt};
  if (resolved.existing) destination.file = IdentityOf(*resolved.existing);
  return destination;
}

std::optional<Destination> DestinationOf(const fs::path& path) {
  ResolvedName resolved;
  if (ResolveName(path, resolved)) return std::nullopt;
  return DestinationOf(resolved);
}

}  // namespace ortava
