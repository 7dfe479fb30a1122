/*
 * Replaces a group of files in two passes. The first creates and fills each new file, from bytes
 * in memory or through CopyFile, and the second commits them in order. An error in the first pass
 * returns before any commit.
 */
#include "batch/WholeFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "tasks/run/FileMessages.h"
#include "tasks/run/ResultFile.h"

namespace ortava::batch {

namespace {

// Appends the bytes of `source` to the new file for `path`, a piece at a time.
std::optional<std::string> CopyFile(const std::filesystem::path& source, const std::filesystem::path& path,
                                    ResultFile& file) {
  const int descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  // errno is turned into the message at once, before another call can change it.
  if (descriptor < 0) return CannotRead(source, std::error_code(errno, std::generic_category()));
  std::string piece(1 << 20, '\0');
  std::optional<std::string> failure;
  while (!failure) {
    const ssize_t read = ::read(descriptor, piece.data(), piece.size());
    // A signal interrupted the read before any data came; the same read is tried again.
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) failure = CannotRead(source, std::error_code(errno, std::generic_category()));
    // Zero is the end of the source, less than zero the error noted above; both leave through the
    // one close below.
    if (read <= 0) break;
    if (std::error_code error = file.Append(std::string_view(piece.data(), std::size_t(read))))
      failure = WriteFailed(path, error);
  }
  ::close(descriptor);
  return failure;
}

}  // namespace

std::optional<std::string> WriteWholeFiles(std::span<const FileBytes> files) {
  std::vector<std::unique_ptr<ResultFile>> written;  // each abandons itself unless committed
  for (const FileBytes& file : files) {
    written.push_back(std::make_unique<ResultFile>());
    if (std::error_code error = written.back()->Create(file.path)) return CannotCreate(file.path, error);
    if (!file.source.empty()) {
      if (std::optional<std::string> failure = CopyFile(file.source, file.path, *written.back()))
        return failure;
    } else if (std::error_code error = written.back()->Append(file.bytes)) {
      return WriteFailed(file.path, error);
    }
  }
  // Commits are separate steps: if the second of three fails, the first stays in place and the
  // other two are abandoned.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::error_code error = written[i]->Commit()) return WriteFailed(files[i].path, error);
  }
  return std::nullopt;
}

}  // namespace ortava::batch
