#include "batch/gis/GivenFiles.h"

#include <cpl_vsi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace ortava::batch::gis {
namespace {

constexpr const char* kPrefix = "/vsiortava/";

// A given file: its descriptor, and whether GDAL has created it yet (until
// then it does not exist for GDAL, whose drivers refuse to create over a
// file that does).
struct Given {
  int descriptor = -1;
  bool created = false;
};

// The given files of every writer alive, by name without the prefix, as
// GDAL hands names to the callbacks.
class Table {
 public:
  static Table& Instance() {
    static Table table;
    return table;
  }
  void Add(const std::string& name, int descriptor) {
    const std::lock_guard lock(mutex_);
    files_[name] = {descriptor, false};
  }
  void Remove(const std::string& name) {
    const std::lock_guard lock(mutex_);
    files_.erase(name);
  }
  // The descriptor of `name`, marked created when `create`; -1 when it
  // was not given, or does not exist yet for a reader.
  int Find(const char* name, bool create) {
    const std::lock_guard lock(mutex_);
    const auto file = files_.find(name);
    if (file == files_.end() || (!create && !file->second.created)) return -1;
    file->second.created = true;
    return file->second.descriptor;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Given, std::less<>> files_;
};

struct Handle {
  int descriptor;
  vsi_l_offset offset = 0;
  bool atEnd = false;
};

vsi_l_offset SizeOf(int descriptor) {
  struct stat status;
  return ::fstat(descriptor, &status) == 0 ? vsi_l_offset(status.st_size) : 0;
}

int Stat(void*, const char* name, VSIStatBufL* buffer, int) {
  const int descriptor = Table::Instance().Find(name, false);
  if (descriptor < 0) {
    errno = ENOENT;
    return -1;
  }
  std::memset(buffer, 0, sizeof *buffer);
  buffer->st_mode = S_IFREG | 0644;
  buffer->st_size = off_t(SizeOf(descriptor));
  return 0;
}

void* Open(void*, const char* name, const char* access) {
  const bool writes = std::strpbrk(access, "wa+") != nullptr;
  const int descriptor = Table::Instance().Find(name, writes);
  if (descriptor < 0) {
    errno = ENOENT;
    return nullptr;
  }
  if (std::strchr(access, 'w') && ::ftruncate(descriptor, 0) != 0) return nullptr;
  auto* handle = new Handle{descriptor};
  if (std::strchr(access, 'a')) handle->offset = SizeOf(descriptor);
  return handle;
}

vsi_l_offset Tell(void* file) { return static_cast<Handle*>(file)->offset; }

int Seek(void* file, vsi_l_offset offset, int whence) {
  auto* handle = static_cast<Handle*>(file);
  if (whence == SEEK_SET) {
    handle->offset = offset;
  } else if (whence == SEEK_CUR) {
    handle->offset += offset;
  } else {
    handle->offset = SizeOf(handle->descriptor) + offset;
  }
  handle->atEnd = false;
  return 0;
}

size_t Read(void* file, void* buffer, size_t size, size_t count) {
  auto* handle = static_cast<Handle*>(file);
  if (size == 0) return 0;
  const size_t wanted = size * count;
  size_t done = 0;
  while (done < wanted) {
    const ssize_t read = ::pread(handle->descriptor, static_cast<char*>(buffer) + done, wanted - done,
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
  const size_t wanted = size * count;
  size_t done = 0;
  while (done < wanted) {
    const ssize_t written = ::pwrite(handle->descriptor, static_cast<const char*>(buffer) + done,
                                     wanted - done, off_t(handle->offset + done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += size_t(written);
  }
  handle->offset += done;
  return done / size;
}

int Eof(void* file) { return static_cast<Handle*>(file)->atEnd ? 1 : 0; }
int Flush(void*) { return 0; }  // the program flushes each part to the disk at its commit
int Truncate(void* file, vsi_l_offset size) {
  return ::ftruncate(static_cast<Handle*>(file)->descriptor, off_t(size)) == 0 ? 0 : -1;
}
int Close(void* file) {
  delete static_cast<Handle*>(file);
  return 0;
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
    VSIInstallPluginHandler(kPrefix, callbacks);
    VSIFreeFilesystemPluginCallbacksStruct(callbacks);
  });
}

}  // namespace

GivenFiles::GivenFiles(std::string_view stem, std::span<const WriterFile> files) : stem_(stem) {
  InstallOnce();
  static std::atomic<unsigned> writers{0};
  folder_ = kPrefix + std::to_string(++writers) + "/";
  for (const WriterFile& file : files) {
    const int descriptor = ::open(file.writerPath.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
      if (error_.empty()) error_ = std::strerror(errno);
      continue;
    }
    names_.push_back(Name(file.extension).substr(std::strlen(kPrefix)));
    Table::Instance().Add(names_.back(), descriptor);
  }
}

GivenFiles::~GivenFiles() {
  for (const std::string& name : names_) {
    const int descriptor = Table::Instance().Find(name.c_str(), true);
    Table::Instance().Remove(name);
    if (descriptor >= 0) ::close(descriptor);
  }
}

bool GivenFiles::Opened(std::string& error) const {
  if (error_.empty()) return true;
  error = error_;
  return false;
}

std::string GivenFiles::Name(std::string_view extension) const {
  return folder_ + stem_ + "." + std::string(extension);
}

}  // namespace ortava::batch::gis
