// A result file being written. The lines go into a new file beside the result
// (an unnamed one where the file system allows, else under a hidden temporary
// name), which takes the result's name only when every line is written, the
// file flushed to the disk and closed without error, so that until then the
// old result stays whole: a failed write, a kill, a power cut or a second run
// at the same time never leave a truncated or mixed result. Lines are
// gathered in a large buffer and handed to the system in big writes, every
// write and the close checked.
//
// The name is resolved once (ResolvedName): a symbolic link is followed, the
// file it leads to is replaced and the link stays, and the new file is
// renamed onto that very entry of that very folder. A result that exists and
// that the user could not write is not replaced (Permission denied), nor is
// a folder or a block device. A character device or a FIFO is not replaced
// but written in place; a FIFO without a reader fails to open instead of
// waiting for one.
//
// A run's files other than its results (the further outputs, the report)
// take the same path through OutputFiles, which also commits files that
// belong together as one.
#pragma once

#include <sys/stat.h>
#include <sys/uio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tasks/run/Descriptor.h"
#include "tasks/run/ReplacedFiles.h"
#include "tasks/run/ResolvedName.h"
#include "tasks/run/TemporaryNameCleanup.h"

namespace ortava {

class ResultFile {
 public:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  // A new result's pages are handed to the disk in runs of this many bytes
  // as they are written, so that the flush before its commit finds little
  // left to do and the dirty pages of a long run stay few. As many of the
  // old result's cached pages are dropped with each run: the rename that
  // frees the old file then has few left to free, the cost of a large one
  // spread over the run instead of added at its end. Small enough that a
  // result of a few megabytes (a folder among many) is on its way to the
  // disk too, not written out whole by the flush that its commit waits for.
  // The writer does that itself, unless it leaves it to StartWriteBack.
  static constexpr std::uint64_t kWriteBackBytes = 1024 * 1024;
  // With the write-back, the file's blocks are taken up to this far ahead
  // of the bytes written.
  static constexpr std::uint64_t kReservedAheadBytes = 32 * 1024 * 1024;

  ResultFile() = default;
  ~ResultFile();  // abandons what was not committed
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // Opens the new file that is to replace `path`. Nothing at `path` changes yet.
  std::error_code Create(const std::filesystem::path& path);
  // Writes to an open descriptor instead (standard output), which is neither
  // replaced nor closed.
  void Borrow(int descriptor);
  bool isOpen() const { return descriptor_ >= 0; }
  // What a commit would replace or write into, to check it against the files
  // of the run before anything is written (the file written in place, or the
  // entry and the file it holds now).
  const Destination& destination() const { return destination_; }

  // Lines are appended here; call FlushIfFull after each line.
  std::string& buffer() { return buffer_; }
  std::error_code FlushIfFull() { return buffer_.size() >= kFlushSize ? Flush() : std::error_code{}; }
  // Appends `text` after the buffer; a long text goes to the file from where
  // it lies, without a copy.
  std::error_code Append(std::string_view text);
  // Appends `texts` one after another, in writes of all of them at once
  // from where they lie, unless they are fewer bytes than a flush; on a
  // failure, `whole` is how many of them reached the file whole. A system
  // call that writes a megabyte copies it into the cache about a third
  // faster than ten that write 100 KB each.
  static constexpr std::size_t kGatheredBytes = 1024 * 1024;
  std::error_code Append(std::span<const std::string_view> texts, std::size_t& whole);
  // A name by which a writer that opens its file by name (GDAL, Cairo)
  // writes the new file itself: it leads to the open new file, not to an
  // entry of a folder, so nothing put in a folder meanwhile can take the
  // bytes. The writer truncates and writes it as a file of its own, and has
  // closed it before the commit; nothing is appended here as well.
  std::filesystem::path writerPath() const;

  // From now on the write-back above is left to StartWriteBack, which the
  // caller calls, also on another thread while this one appends: the writer
  // then does nothing but write.
  void LeaveWriteBackToCaller() { writeBackByCaller_ = true; }
  // Starts the write-back of the bytes written so far, once there are
  // kWriteBackBytes of them since the last. Safe on any thread beside Append,
  // until Commit or Abandon: a call while another is under way returns at once.
  void StartWriteBack();

  // Writes what is left, closes, and puts the new file in the result's place.
  // The first failure is returned; the old result is then as it was.
  // `replaced`, when given, frees the old result meanwhile.
  std::error_code Commit(ReplacedFiles* replaced = nullptr);
  // Drops the new file; the old result stays as it was.
  void Abandon();

  // For tests of the file systems without unnamed files: every new file is
  // made under a hidden name from the start.
  static void UseNamedTemporariesOnly(bool named);

 private:
  friend class OutputFiles;
  // The commit in steps, for files committed together: Finish writes what is
  // left, flushes and closes; Swap puts the new file in the entry and keeps
  // the old one under the temporary name, until Settle drops it or Restore
  // puts it back.
  std::error_code Finish();
  std::error_code Swap();
  void Restore();
  void Settle();

  std::error_code OpenInPlace(const ResolvedName& name);
  std::error_code OpenReplacement(const ResolvedName& name);
  std::error_code CreateNamed(mode_t mode);
  std::error_code NameTheUnnamedFile();
  std::error_code PutInPlace();
  void FlushFolder();
  std::error_code Flush();
  std::error_code WriteAll(std::string_view bytes);
  std::error_code WriteGathered(std::span<struct ::iovec> pieces);
  void ReserveAhead(std::uint64_t written);
  void OpenOldResult(int folder, const struct ::stat& old);

  int descriptor_ = -1;
  bool replaces_ = false;  // false: a device or FIFO written in place
  bool borrowed_ = false;  // the descriptor is the caller's
  Descriptor folder_;      // of the entry that the new file takes
  Descriptor oldResult_;   // the file there now, read-only, until the commit lets it go
  std::string entry_;
  std::string temporary_;  // the hidden name of the new file in folder_, while it has one
  std::optional<WatchedTemporaryName> watch_;
  Destination destination_;
  std::string buffer_;
  std::vector<struct ::iovec> gathered_;  // the pieces of the last gathered write
  // Bytes of the new file written so far; of those the ones whose
  // write-back was started, and the blocks taken ahead, by the thread that
  // holds `writingBack_`.
  std::atomic<std::uint64_t> written_ = 0;
  std::uint64_t writtenBack_ = 0;
  std::uint64_t reserved_ = 0;  // the file's size with its blocks taken ahead (ReserveAhead)
  bool reserving_ = true;
  std::atomic_flag writingBack_;
  bool writeBackByCaller_ = false;
  // What Swap did: nothing yet, exchanged with an old entry, took a new
  // entry, or took it for good (a file system that exchanges no entries).
  enum class Swapped { No, Exchanged, Added, ForGood } swapped_ = Swapped::No;
};

}  // namespace ortava
