// The files that a run must not replace, known by what the file system says
// of them and not by their names: the model, every input, and every result
// that the run writes. The one place that decides it, for the runner's
// result files and for every further file a caller writes beside them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tasks/run/FileIdentity.h"
#include "tasks/run/ResolvedName.h"

namespace ortava {

enum class FileRole { Model, Input, Result };

// Whether a file can be lost to a write: a regular file, or a FIFO that a
// run would read its own lines back from. A terminal or /dev/null may be an
// input and a result at once.
bool CanBeOverwritten(const struct ::stat& status);

class ProtectedFiles {
 public:
  // A file that is open or loaded: whatever name leads to it later.
  void Add(FileRole role, const FileIdentity& file) { files_.push_back({role, file, std::nullopt}); }
  // A file that the run writes: the file there now and the entry it takes.
  void Add(FileRole role, const Destination& destination);

  // The role of what a write to `destination` would replace, when the run
  // must not replace it.
  std::optional<FileRole> RoleAt(const Destination& destination) const;
  // The same for a name, resolved now; a name that leads nowhere is nobody's.
  std::optional<FileRole> RoleAt(const std::filesystem::path& path) const;

 private:
  struct Protected {
    FileRole role;
    std::optional<FileIdentity> file;
    std::optional<Destination> entry;
  };
  std::vector<Protected> files_;
};

// "*** Plik wyników jest zarazem plikiem danych: PATH", for a result file.
std::string ResultClash(const std::filesystem::path& result, FileRole role);
// "*** Plik jest zarazem plikiem danych: PATH", for any other file of a run.
std::string OutputClash(const std::filesystem::path& output, FileRole role);

}  // namespace ortava
