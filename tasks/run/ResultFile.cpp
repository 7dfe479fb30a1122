#include "tasks/run/ResultFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "core/SystemError.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel allows
constexpr int kTemporaryNameTries = 100;

// The file that `path` leads to: symbolic links followed one by one, each
// relative to the folder that holds it, so the last name need not exist.
std::error_code FollowLinks(const fs::path& path, fs::path& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT ? std::error_code{} : SystemError();
    if (!S_ISLNK(status.st_mode)) return {};
    std::error_code error;
    fs::path link = fs::read_symlink(target, error);
    if (error) return error;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return {ELOOP, std::generic_category()};
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A hidden name beside `target` that no other run picks at the same time.
fs::path TemporaryName(const fs::path& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return FolderOf(target) / ("." + target.filename().string() + "." + suffix);
}

// The unnamed file of the file system's own, when it has them.
bool UnnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

ResultFile::~ResultFile() { Abandon(); }

std::error_code ResultFile::Create(const fs::path& path) {
  Abandon();
  if (std::error_code error = FollowLinks(path, target_)) return error;
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return SystemError();
  if (exists && S_ISDIR(old.st_mode)) return {EISDIR, std::generic_category()};
  std::error_code error = exists && !S_ISREG(old.st_mode) ? OpenInPlace(target_)
                                                          : OpenReplacement(target_, exists ? &old : nullptr);
  if (error) return error;
  buffer_.reserve(kFlushSize + 4096);  // room for the line that crosses the flush size
  return {};
}

void ResultFile::Borrow(int descriptor) {
  Abandon();
  descriptor_ = descriptor;
  borrowed_ = true;
  replaces_ = false;
  buffer_.reserve(kFlushSize + 4096);
}

std::error_code ResultFile::OpenInPlace(const fs::path& target) {
  // Without O_NONBLOCK a FIFO would wait for a reader; with it, it fails at once.
  descriptor_ = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor_ < 0) return SystemError();
  const int flags = ::fcntl(descriptor_, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    std::error_code error = SystemError();
    Abandon();
    return error;
  }
  replaces_ = false;
  return {};
}

std::error_code ResultFile::OpenReplacement(const fs::path& target, const struct ::stat* old) {
  const mode_t mode = old ? (old->st_mode & 07777) : 0666;
  descriptor_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (descriptor_ < 0 && UnnamedFilesUnsupported(errno)) {
    for (int attempt = 0; attempt < kTemporaryNameTries && descriptor_ < 0; ++attempt) {
      fs::path name = TemporaryName(target);
      descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
      if (descriptor_ >= 0) {
        temporary_ = std::move(name);
        watch_.emplace(temporary_);
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  if (descriptor_ < 0) return SystemError();
  if (old) {
    // The new file takes the old one's owner (where allowed) and, whatever
    // the umask, its permission bits; the owner first, as a change of owner
    // clears the set-user-ID bit.
    (void)::fchown(descriptor_, old->st_uid, old->st_gid);
    (void)::fchmod(descriptor_, mode);
  }
  replaces_ = true;
  return {};
}

// An unnamed file gets a hidden name beside the result before it is closed,
// as closing it would free it; then it can be renamed like a named one.
std::error_code ResultFile::NameTheUnnamedFile() {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    fs::path name = TemporaryName(target_);
    int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)  // no /proc: the descriptor itself, where privileged
      linked = ::linkat(descriptor_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      temporary_ = std::move(name);
      watch_.emplace(temporary_);
      return {};
    }
    if (errno != EEXIST) return SystemError();
  }
  return {EEXIST, std::generic_category()};
}

std::error_code ResultFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return SystemError();
    }
    bytes.remove_prefix(std::size_t(written));
  }
  return {};
}

std::error_code ResultFile::Flush() {
  std::error_code error = WriteAll(buffer_);
  buffer_.clear();
  return error;
}

std::error_code ResultFile::Append(std::string_view text) {
  if (text.size() < kFlushSize) {
    buffer_.append(text);
    return FlushIfFull();
  }
  if (std::error_code error = Flush()) return error;
  return WriteAll(text);
}

std::error_code ResultFile::Commit() {
  if (descriptor_ < 0) return {};
  std::error_code error = Flush();
  if (!error && replaces_ && temporary_.empty()) error = NameTheUnnamedFile();
  if (!borrowed_ && ::close(descriptor_) != 0 && !error) error = SystemError();
  descriptor_ = -1;
  if (!error && replaces_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = SystemError();
  if (!error) temporary_.clear();  // it is the result now
  Abandon();
  return error;
}

void ResultFile::Abandon() {
  if (descriptor_ >= 0 && !borrowed_) ::close(descriptor_);  // an unnamed file vanishes with it
  descriptor_ = -1;
  borrowed_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  watch_.reset();
  buffer_.clear();
}

}  // namespace ortava
