#include "tasks/run/ModelLoading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "core/SystemError.h"
#include "tasks/run/Descriptor.h"
#include "tasks/run/FileMessages.h"
#include "tasks/run/FileReason.h"

namespace ortava {
namespace {

ModelRefusal Unreadable(const std::filesystem::path& path, const std::error_code& error) {
  return {ModelRefusal::Reason::Unreadable, CannotRead(path, error)};
}
ModelRefusal Incomplete(const std::filesystem::path& path, std::uintmax_t values) {
  return {ModelRefusal::Reason::Short, "*** Plik " + path.string() + " jest niekompletny: zawiera " +
                                           std::to_string(values) + " z " + std::to_string(kGridValues) +
                                           " wartości modelu"};
}

// The grid's values as the file holds them (little-endian), then the file's
// bytes after them, read from the open file.
std::optional<FileDigest> DigestOfModel(const GeoidGrid& grid, int descriptor) {
  ByteDigest digest;
  std::vector<char> bytes;
  bytes.reserve(kGridColumns * sizeof(std::int32_t));
  for (int r = 0; r < kGridRows; ++r) {
    bytes.clear();
    for (int k = 0; k < kGridColumns; ++k) {
      const auto value = static_cast<std::uint32_t>(grid.Value(r, k));
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    digest.Update({bytes.data(), bytes.size()});
  }
  std::vector<char> rest(64 * 1024);
  for (off_t offset = off_t(kModelFileSize);;) {
    ssize_t got = ::pread(descriptor, rest.data(), rest.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return digest.Finish();
    digest.Update({rest.data(), std::size_t(got)});
    offset += got;
  }
}

}  // namespace

// Appended rather than joined with operator+: GCC 12 at -O3 with link-time
// optimisation warns falsely (-Wstringop-overread) of the temporary's copy.
std::string ModelMissingText(const std::optional<std::filesystem::path>& given) {
  if (given) return "*** Brak pliku modelu: " + given->string();
  std::string text = "*** Brak pliku: ";
  text += kModelFileName;
  return text;
}

std::optional<ModelRefusal> LoadCheckedModel(GeoidGrid& grid, const std::filesystem::path& path,
                                             const std::function<void()>& step, LoadedModel* loaded,
                                             bool digest) {
  // A FIFO would wait for a writer: opened without waiting, it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen()) return Unreadable(path, SystemError());
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Unreadable(path, SystemError());
  if (!S_ISREG(status.st_mode)) return Unreadable(path, MakeErrorCode(FileReason::NotRegularFile));
  if (std::uintmax_t(status.st_size) < kModelFileSize)
    return Incomplete(path, std::uintmax_t(status.st_size) / sizeof(std::int32_t));

  // Read through the descriptor's own name: the very file checked above.
  const std::filesystem::path self = "/proc/self/fd/" + std::to_string(file.get());
  const std::filesystem::path& source = ::access(self.c_str(), R_OK) == 0 ? self : path;
  ModelLoad load = step ? grid.LoadModel(source, step) : grid.ReadModel(source);
  if (load.error) return Unreadable(path, load.error);
  if (!load.complete()) return Incomplete(path, load.valuesRead);
  if (loaded) {
    loaded->identity = IdentityOf(status);
    loaded->digest = digest ? DigestOfModel(grid, file.get()) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ortava
