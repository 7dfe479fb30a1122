#include "batch/gis/GivenFiles.h"

#include <cpl_vsi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

#include "tasks/run/FileReason.h"

namespace ortava::batch::gis {
namespace {

constexpr const char* kPrefix = "/vsiortava/";

// Writes go to the file in pieces of this size at least: GDAL's drivers
// write a feature or a record at a time.
constexpr std::size_t kWritePiece = 1 << 20;

// A given file: its descriptor, whether GDAL has created it yet (until then
// it does not exist for GDAL, whose drivers refuse to create over a file
// that does), and the first failure to write it, which GDAL may not tell.
// A scratch file is one that GDAL made for itself (a FlatGeobuf's features
// before they are sorted): unnamed in the destination's folder, so that it
// vanishes with its descriptor, whatever ends the program.
struct Given {
  int descriptor = -1;
  bool created = false;
  int error = 0;
  bool scratch = false;
};

// The given files of every writer alive, by name without the prefix, as
// GDAL hands names to the callbacks ("3/punkty.shp"), and the folder of
// each writer's scratch files, by the writer's part of the names ("3/").
class Table {
 public:
  static Table& Instance() {
    static Table table;
    return table;
  }
  void Add(const std::string& name, int descriptor) {
    const std::lock_guard lock(mutex_);
    files_[name] = {descriptor, false, 0, false};
  }
  void AllowScratch(const std::string& writer, const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    scratchFolders_[writer] = folder;
  }
  // Forgets every file of `writer`, closing them; the first failure to
  // write one of them.
  int RemoveWriter(const std::string& writer) {
    const std::lock_guard lock(mutex_);
    int error = 0;
    for (auto file = files_.lower_bound(writer); file != files_.end() && file->first.starts_with(writer);) {
      if (error == 0) error = file->second.error;
      ::close(file->second.descriptor);
      file = files_.erase(file);
    }
    scratchFolders_.erase(writer);
    return error;
  }
  // The file `name`, marked created when `create`; nothing when it was not
  // given, or does not exist yet for a reader. It stays until removed.
  Given* Find(const char* name, bool create) {
    const std::lock_guard lock(mutex_);
    const auto file = files_.find(name);
    if (file == files_.end() || (!create && !file->second.created)) return nullptr;
    file->second.created = file->second.created || create;
    return &file->second;
  }
  // A new scratch file `name` of a writer that allows them; nothing otherwise.
  Given* MakeScratch(const char* name) {
    const std::lock_guard lock(mutex_);
    const std::string_view text = name;
    const auto folder = scratchFolders_.find(text.substr(0, text.find('/') + 1));
    if (folder == scratchFolders_.end() || files_.contains(text)) return nullptr;
    const int descriptor = ::open(folder->second.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) return nullptr;
    return &(files_[std::string(text)] = {descriptor, true, 0, true});
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Given, std::less<>> files_;  // whose nodes stay where they are
  std::map<std::string, std::filesystem::path, std::less<>> scratchFolders_;
};

// An open file: its position, and the bytes written at `pendingAt` that
// wait for a piece to fill.
struct Handle {
  Given* file;
  vsi_l_offset offset = 0;
  bool atEnd = false;
  std::string pending;
  vsi_l_offset pendingAt = 0;
};

vsi_l_offset SizeOf(int descriptor) {
  struct stat status;
  return ::fstat(descriptor, &status) == 0 ? vsi_l_offset(status.st_size) : 0;
}

// Writes the pending bytes; false, with the failure kept, when they cannot be.
bool WritePending(Handle& handle) {
  std::size_t done = 0;
  while (done < handle.pending.size()) {
    const ssize_t written = ::pwrite(handle.file->descriptor, handle.pending.data() + done,
                                     handle.pending.size() - done, off_t(handle.pendingAt + done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (handle.file->error == 0) handle.file->error = written < 0 ? errno : ENOSPC;
      handle.pending.clear();
      return false;
    }
    done += std::size_t(written);
  }
  handle.pending.clear();
  return true;
}

int Stat(void*, const char* name, VSIStatBufL* buffer, int) {
  const Given* file = Table::Instance().Find(name, false);
  if (!file) {
    errno = ENOENT;
    return -1;
  }
  std::memset(buffer, 0, sizeof *buffer);
  buffer->st_mode = S_IFREG | 0644;
  buffer->st_size = off_t(SizeOf(file->descriptor));
  return 0;
}

void* Open(void*, const char* name, const char* access) {
  const bool writes = std::strpbrk(access, "wa+") != nullptr;
  Given* file = Table::Instance().Find(name, writes);
  if (!file && std::strchr(access, 'w')) file = Table::Instance().MakeScratch(name);
  if (!file) {
    errno = ENOENT;
    return nullptr;
  }
  if (std::strchr(access, 'w') && ::ftruncate(file->descriptor, 0) != 0) return nullptr;
  auto* handle = new Handle{file, 0, false, {}, 0};
  if (std::strchr(access, 'a')) handle->offset = SizeOf(file->descriptor);
  return handle;
}

vsi_l_offset Tell(void* file) { return static_cast<Handle*>(file)->offset; }

int Seek(void* file, vsi_l_offset offset, int whence) {
  auto* handle = static_cast<Handle*>(file);
  if (whence == SEEK_END && !WritePending(*handle)) return -1;
  if (whence == SEEK_SET) {
    handle->offset = offset;
  } else if (whence == SEEK_CUR) {
    handle->offset += offset;
  } else {
    handle->offset = SizeOf(handle->file->descriptor) + offset;
  }
  handle->atEnd = false;
  return 0;
}

size_t Read(void* file, void* buffer, size_t size, size_t count) {
  auto* handle = static_cast<Handle*>(file);
  if (size == 0 || !WritePending(*handle)) return 0;
  const size_t wanted = size * count;
  size_t done = 0;
  while (done < wanted) {
    const ssize_t read = ::pread(handle->file->descriptor, static_cast<char*>(buffer) + done, wanted - done,
                                 off_t(handle->offset + done));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    done += size_t(read);
  }
  handle->atEnd = done < wanted;
  handle->offset += done;
  return done / size;
}

size_t Write(void* file, const void* buffer, size_t size, size_t count) {
  auto* handle = static_cast<Handle*>(file);
  if (size == 0) return 0;
  const bool follows = handle->offset == handle->pendingAt + handle->pending.size();
  if ((!follows || handle->pending.size() >= kWritePiece) && !WritePending(*handle)) return 0;
  if (handle->pending.empty()) handle->pendingAt = handle->offset;
  handle->pending.append(static_cast<const char*>(buffer), size * count);
  handle->offset += size * count;
  return count;
}

int Eof(void* file) { return static_cast<Handle*>(file)->atEnd ? 1 : 0; }
int Flush(void* file) { return WritePending(*static_cast<Handle*>(file)) ? 0 : -1; }
int Truncate(void* file, vsi_l_offset size) {
  auto* handle = static_cast<Handle*>(file);
  if (!WritePending(*handle)) return -1;
  return ::ftruncate(handle->file->descriptor, off_t(size)) == 0 ? 0 : -1;
}
int Close(void* file) {
  auto* handle = static_cast<Handle*>(file);
  const bool written = WritePending(*handle);
  delete handle;
  return written ? 0 : -1;
}

void InstallOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
    callbacks->stat = Stat;
    callbacks->open = Open;
    callbacks->tell = Tell;
    callbacks->seek = Seek;
    callbacks->read = Read;
    callbacks->write = Write;
    callbacks->eof = Eof;
    callbacks->flush = Flush;
    callbacks->truncate = Truncate;
    callbacks->close = Close;
    // No unlink: GDAL 3.6 answers it with the system's unlink of the name
    // without the prefix, relative to the working folder. A scratch file
    // goes with its writer instead.
    VSIInstallPluginHandler(kPrefix, callbacks);
    VSIFreeFilesystemPluginCallbacksStruct(callbacks);
  });
}

}  // namespace

GivenFiles::GivenFiles(std::string_view stem, std::span<const WriterFile> files,
                       const std::filesystem::path& scratchFolder)
    : stem_(stem) {
  InstallOnce();
  static std::atomic<unsigned> writers{0};
  writer_ = std::to_string(++writers) + "/";
  for (const WriterFile& file : files) {
    const int descriptor = ::open(file.writerPath.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
      if (error_.empty()) error_ = ReasonText(std::error_code(errno, std::generic_category()));
      continue;
    }
    Table::Instance().Add(writer_ + stem_ + "." + file.extension, descriptor);
  }
  for (const WriterFile& file : files) userNames_.emplace_back(file.extension, file.userPath.string());
  if (!files.empty()) {
    const std::filesystem::path& first = files.front().userPath;
    userFolder_ = first.has_parent_path() ? first.parent_path().string() : ".";
  }
  if (!scratchFolder.empty()) Table::Instance().AllowScratch(writer_, scratchFolder);
}

GivenFiles::~GivenFiles() { Table::Instance().RemoveWriter(writer_); }

bool GivenFiles::Written(std::string& error) {
  if (const int failure = Table::Instance().RemoveWriter(writer_); failure != 0 && error.empty()) {
    error = ReasonText(std::error_code(failure, std::generic_category()));
  }
  return error.empty();
}

bool GivenFiles::Opened(std::string& error) const {
  if (error_.empty()) return true;
  error = error_;
  return false;
}

std::string GivenFiles::Name(std::string_view extension) const {
  return kPrefix + writer_ + stem_ + "." + std::string(extension);
}

std::string GivenFiles::Folder() const { return kPrefix + writer_.substr(0, writer_.size() - 1); }

std::string GivenFiles::UserNames(std::string text) const {
  const auto replace = [&text](const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
      text.replace(at, from.size(), to);
    }
  };
  // The longest first: "p.shp.xml" is not "p.shp" followed by ".xml".
  std::vector<std::pair<std::string, std::string>> names = userNames_;
  std::ranges::sort(names, std::greater{}, [](const auto& name) { return name.first.size(); });
  for (const auto& [extension, user] : names) replace(Name(extension), user);
  replace(Folder(), userFolder_);
  return text;
}

}  // namespace ortava::batch::gis
