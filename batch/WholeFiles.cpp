/*
 * Opens all destinations as one set, fills each from memory or from its source file, and commits
 * them once at the end. Paths go to Open in the order of the files, so index i means the same file
 * throughout.
 */
#include "batch/WholeFiles.h"

#include <vector>

#include "tasks/run/OutputFiles.h"
#include "tasks/run/ProtectedFiles.h"

namespace ortava::batch {

std::optional<std::string> WriteWholeFiles(std::span<const FileBytes> files) {
  std::vector<std::filesystem::path> paths;
  for (const FileBytes& file : files) paths.push_back(file.path);
  ProtectedFiles checkedByTheCaller;  // the files are checked against each other here
  OutputFiles set;
  if (std::optional<std::string> refusal = set.Open(paths, checkedByTheCaller)) return refusal;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].source.empty()) {
      set.Append(i, files[i].bytes);
    } else {
      set.CopyFrom(i, files[i].source);
    }
  }
  return set.Commit();
}

}  // namespace ortava::batch
