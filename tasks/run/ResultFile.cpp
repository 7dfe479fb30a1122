#include "tasks/run/ResultFile.h"

#include <fcntl.h>
#include <limits.h>  // IOV_MAX
#include <stdio.h>   // renameat2
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "core/SystemError.h"
#include "tasks/run/FileReason.h"
#include "tasks/run/PipeBuffer.h"
#include "tasks/run/ProtectedFiles.h"

namespace ortava {
namespace {

constexpr int kTemporaryNameTries = 100;

std::atomic<bool> namedTemporariesOnly{false};

// The unnamed file of the file system's own, when it has them.
bool UnnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::error_code Code(int error) { return {error, std::generic_category()}; }

}  // namespace

void ResultFile::UseNamedTemporariesOnly(bool named) { namedTemporariesOnly = named; }

ResultFile::~ResultFile() { Abandon(); }

std::error_code ResultFile::Create(const std::filesystem::path& path) {
  Abandon();
  ResolvedName name;
  if (std::error_code error = ResolveName(path, name)) return error;
  const bool inPlace = name.unnamed || (name.existing && !S_ISREG(name.existing->st_mode));
  std::error_code error = inPlace ? OpenInPlace(name) : OpenReplacement(name);
  if (error) {
    Abandon();
    return error;
  }
  buffer_.reserve(kFlushSize + 4096);  // room for the line that crosses the flush size
  return {};
}

void ResultFile::Borrow(int descriptor) {
  Abandon();
  descriptor_ = descriptor;
  borrowed_ = true;
  replaces_ = false;
  destination_ = {};
  WidenIfPipe(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && CanBeOverwritten(status)) destination_.file = IdentityOf(status);
  buffer_.reserve(kFlushSize + 4096);
}

std::error_code ResultFile::OpenInPlace(const ResolvedName& name) {
  if (name.existing && S_ISDIR(name.existing->st_mode)) return Code(EISDIR);
  if (name.existing && S_ISBLK(name.existing->st_mode)) return MakeErrorCode(FileReason::BlockDevice);
  // Without O_NONBLOCK a FIFO would wait for a reader; with it, it fails at
  // once. A link of the kernel's own is opened through; any other is not.
  const int follow = name.unnamed ? 0 : O_NOFOLLOW;
  descriptor_ =
      ::openat(name.folder.get(), name.entry.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow);
  if (descriptor_ < 0) return SystemError();
  // What is open decides: the name may lead elsewhere by now.
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return SystemError();
  if (S_ISBLK(status.st_mode)) return MakeErrorCode(FileReason::BlockDevice);
  if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return Code(ENOENT);  // a file without a name
  const int flags = ::fcntl(descriptor_, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) return SystemError();
  // Written in place, it has no entry to take; only a FIFO can be lost to it.
  destination_ = {name.folderIdentity, "", std::nullopt};
  if (CanBeOverwritten(status)) destination_.file = IdentityOf(status);
  replaces_ = false;
  return {};
}

std::error_code ResultFile::OpenReplacement(const ResolvedName& name) {
  const struct stat* old = name.existing ? &*name.existing : nullptr;
  // The rename needs only the folder's permission; the user's right to the
  // file itself is what `echo >>` would meet.
  if (old && ::faccessat(name.folder.get(), name.entry.c_str(), W_OK, AT_EACCESS) != 0) return SystemError();
  int folder = ::openat(name.folder.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return SystemError();
  folder_.Reset(folder);
  entry_ = name.entry;
  destination_ = DestinationOf(name);

  const mode_t mode = old ? (old->st_mode & 07777) : 0666;
  descriptor_ = namedTemporariesOnly ? -1 : ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (descriptor_ < 0 && (namedTemporariesOnly || UnnamedFilesUnsupported(errno))) {
    if (std::error_code error = CreateNamed(mode)) return error;
  }
  if (descriptor_ < 0) return SystemError();
  MarkTemporaryAlive(descriptor_);
  if (old) {
    // The new file takes the old one's owner (where allowed) and, whatever
    // the umask, its permission bits; the owner first, as a change of owner
    // clears the set-user-ID bit.
    (void)::fchown(descriptor_, old->st_uid, old->st_gid);
    (void)::fchmod(descriptor_, mode);
    OpenOldResult(folder, *old);
  }
  replaces_ = true;
  return {};
}

// Opened only to drop its cached pages, and only when it is still the file
// that was resolved: without waiting (a FIFO put there meanwhile), never
// through a link. One that cannot be opened keeps its pages: slower, not wrong.
void ResultFile::OpenOldResult(int folder, const struct ::stat& old) {
  Descriptor file(
      ::openat(folder, entry_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (file.isOpen() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
      IdentityOf(status) == IdentityOf(old))
    oldResult_ = std::move(file);
}

// A file under a hidden name, on a file system without unnamed files; the
// strays of runs that ended without removing theirs go first.
std::error_code ResultFile::CreateNamed(mode_t mode) {
  RemoveStrayTemporaries(folder_.get(), entry_);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::string name = TemporaryNameFor(entry_);
    descriptor_ =
        ::openat(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor_ >= 0) {
      temporary_ = std::move(name);
      watch_.emplace(folder_.get(), temporary_);
      return {};
    }
    // The folder is open, so it is there: it only takes no new names.
    if (errno == ENOENT) return MakeErrorCode(FileReason::FolderTakesNoFiles);
    if (errno != EEXIST) return SystemError();
  }
  return Code(EEXIST);
}

// An unnamed file gets a hidden name beside the result before it is closed,
// as closing it would free it; then it can be renamed like a named one.
std::error_code ResultFile::NameTheUnnamedFile() {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::string name = TemporaryNameFor(entry_);
    int linked = ::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)  // no /proc: the descriptor itself, where privileged
      linked = ::linkat(descriptor_, "", folder_.get(), name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      temporary_ = std::move(name);
      watch_.emplace(folder_.get(), temporary_);
      return {};
    }
    if (errno != EEXIST) return SystemError();
  }
  return Code(EEXIST);
}

// The new file takes the entry, and the folder's record of it is flushed
// too, so that after a power cut the entry holds the old file or the new one.
std::error_code ResultFile::PutInPlace() {
  if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), entry_.c_str()) != 0) return SystemError();
  temporary_.clear();  // it is the result now
  FlushFolder();
  return {};
}

void ResultFile::FlushFolder() {
  Descriptor folder(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is in place by now; a folder that cannot be flushed (some
  // network file systems refuse) changes nothing of that.
  if (folder.isOpen()) (void)::fsync(folder.get());
}

std::error_code ResultFile::Swap() {
  if (!replaces_) return {};
  const int folder = folder_.get();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::renameat2(folder, temporary_.c_str(), folder, entry_.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat old {};
      if (::fstatat(folder, temporary_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(old.st_mode)) {
        // A folder put in the entry's place keeps it, as a rename would leave it.
        (void)::renameat2(folder, temporary_.c_str(), folder, entry_.c_str(), RENAME_EXCHANGE);
        return Code(EISDIR);
      }
      swapped_ = Swapped::Exchanged;
      return {};
    }
    if (errno != ENOENT) break;
    // No entry to exchange with: the new file takes it, unless one came meanwhile.
    if (::renameat2(folder, temporary_.c_str(), folder, entry_.c_str(), RENAME_NOREPLACE) == 0) {
      swapped_ = Swapped::Added;
      return {};
    }
    if (errno != EEXIST) break;
  }
  if (errno != EINVAL && errno != ENOSYS) return SystemError();
  // A file system that cannot exchange entries: the old file cannot be put back.
  if (std::error_code error = PutInPlace()) return error;
  swapped_ = Swapped::ForGood;
  return {};
}

void ResultFile::Restore() {
  const int folder = folder_.get();
  if (swapped_ == Swapped::Exchanged) {
    (void)::renameat2(folder, temporary_.c_str(), folder, entry_.c_str(), RENAME_EXCHANGE);
  } else if (swapped_ == Swapped::Added) {
    (void)::renameat(folder, entry_.c_str(), folder, temporary_.c_str());
  }
  swapped_ = Swapped::No;
}

void ResultFile::Settle() {
  if (swapped_ == Swapped::Exchanged || swapped_ == Swapped::Added) {
    // What the temporary name holds now is the old file, or nothing.
    if (swapped_ == Swapped::Exchanged) (void)::unlinkat(folder_.get(), temporary_.c_str(), 0);
    temporary_.clear();
    FlushFolder();
  }
  swapped_ = Swapped::No;
}

std::error_code ResultFile::WriteAll(std::string_view bytes) {
  struct iovec piece = {const_cast<char*>(bytes.data()), bytes.size()};
  return WriteGathered({&piece, 1});
}

std::error_code ResultFile::WriteGathered(std::span<struct iovec> pieces) {
  std::size_t at = 0;  // the first piece not written whole
  while (at < pieces.size() && pieces[at].iov_len == 0) ++at;
  while (at < pieces.size()) {
    const int count = int(std::min<std::size_t>(pieces.size() - at, IOV_MAX));
    ssize_t written = ::writev(descriptor_, &pieces[at], count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return SystemError();
    }
    written_.fetch_add(std::uint64_t(written), std::memory_order_relaxed);
    for (std::size_t left = std::size_t(written); at < pieces.size(); ++at) {
      if (left < pieces[at].iov_len) {
        pieces[at].iov_base = static_cast<char*>(pieces[at].iov_base) + left;
        pieces[at].iov_len -= left;
        break;
      }
      left -= pieces[at].iov_len;
    }
  }
  if (!writeBackByCaller_) StartWriteBack();
  return {};
}

void ResultFile::StartWriteBack() {
  if (!replaces_ || writingBack_.test_and_set(std::memory_order_acquire)) return;
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  if (written - writtenBack_ >= kWriteBackBytes) {
    // Only a hint, which does not wait: the flush before the commit is what
    // tells whether the bytes reached the disk.
    (void)::sync_file_range(descriptor_, off64_t(writtenBack_), off64_t(written - writtenBack_),
                            SYNC_FILE_RANGE_WRITE);
    // Only a hint too: the old result's bytes stay on the disk, whole.
    if (oldResult_.isOpen())
      (void)::posix_fadvise(oldResult_.get(), off_t(writtenBack_), off_t(written - writtenBack_),
                            POSIX_FADV_DONTNEED);
    writtenBack_ = written;
    ReserveAhead(written);
  }
  writingBack_.clear(std::memory_order_release);
}

// The file's blocks taken ahead of the writer, which then copies into the
// cache without the file system's reckoning of each block that it would
// otherwise do for each write (a third of a write's time on ext4). The file
// grows with them; Finish cuts it back to what was written. Only a hint too:
// a file system that takes no such reservation, or a disk too full for one,
// leaves each write to take its own blocks, and to tell a full disk.
void ResultFile::ReserveAhead(std::uint64_t written) {
  if (!reserving_ || reserved_ >= written + kReservedAheadBytes / 2) return;
  const std::uint64_t from = std::max(reserved_, written);
  if (::fallocate(descriptor_, 0, off_t(from), off_t(kReservedAheadBytes)) == 0) {
    reserved_ = from + kReservedAheadBytes;
  } else {
    reserving_ = false;
  }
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

std::error_code ResultFile::Append(std::span<const std::string_view> texts, std::size_t& whole) {
  std::size_t bytes = buffer_.size();
  for (std::string_view text : texts) bytes += text.size();
  whole = texts.size();
  if (bytes < kFlushSize) {
    for (std::string_view text : texts) buffer_.append(text);
    return {};
  }
  gathered_.clear();
  gathered_.push_back({buffer_.data(), buffer_.size()});
  for (std::string_view text : texts) gathered_.push_back({const_cast<char*>(text.data()), text.size()});
  const std::uint64_t before = written_.load(std::memory_order_relaxed);
  std::error_code error = WriteGathered(gathered_);
  if (error) {
    // The texts that reached the file whole, after the buffer's bytes.
    std::uint64_t left = written_.load(std::memory_order_relaxed) - before;
    left -= std::min<std::uint64_t>(left, buffer_.size());
    for (whole = 0; whole < texts.size() && texts[whole].size() <= left; ++whole) left -= texts[whole].size();
  }
  buffer_.clear();
  return error;
}

std::filesystem::path ResultFile::writerPath() const {
  return "/proc/self/fd/" + std::to_string(descriptor_);
}

std::error_code ResultFile::Finish() {
  std::error_code error = Flush();
  const auto written = off_t(written_.load(std::memory_order_relaxed));
  if (!error && reserved_ > std::uint64_t(written) && ::ftruncate(descriptor_, written) != 0)
    error = SystemError();
  if (!error && replaces_ && ::fsync(descriptor_) != 0) error = SystemError();
  if (!error && replaces_ && temporary_.empty()) error = NameTheUnnamedFile();
  if (!borrowed_ && ::close(descriptor_) != 0 && !error) error = SystemError();
  descriptor_ = -1;
  return error;
}

std::error_code ResultFile::Commit(ReplacedFiles* replaced) {
  if (descriptor_ < 0) return {};
  std::error_code error = Finish();
  if (!error && replaces_) error = PutInPlace();
  // Open, it keeps the old file alive past the rename: freed where it is closed.
  if (replaced && oldResult_.isOpen()) replaced->Release(std::move(oldResult_));
  Abandon();
  return error;
}

void ResultFile::Abandon() {
  Restore();                                                 // a swap not settled puts the old file back
  if (descriptor_ >= 0 && !borrowed_) ::close(descriptor_);  // an unnamed file vanishes with it
  descriptor_ = -1;
  borrowed_ = false;
  if (!temporary_.empty()) ::unlinkat(folder_.get(), temporary_.c_str(), 0);
  temporary_.clear();
  watch_.reset();
  oldResult_.Reset();
  folder_.Reset();
  entry_.clear();
  buffer_.clear();
  written_ = 0;
  writtenBack_ = 0;
  reserved_ = 0;
  reserving_ = true;
  writeBackByCaller_ = false;
  swapped_ = Swapped::No;
}

}  // namespace ortava
