#include "batch/WholeFiles.h"

#include <memory>
#include <vector>

#include "tasks/run/FileMessages.h"
#include "tasks/run/ResultFile.h"

namespace ortava::batch {

std::optional<std::string> WriteWholeFiles(std::span<const FileBytes> files) {
  std::vector<std::unique_ptr<ResultFile>> written;  // each abandons itself unless committed
  for (const FileBytes& file : files) {
    written.push_back(std::make_unique<ResultFile>());
    if (std::error_code error = written.back()->Create(file.path)) return CannotCreate(file.path, error);
    if (std::error_code error = written.back()->Append(file.bytes)) return WriteFailed(file.path, error);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::error_code error = written[i]->Commit()) return WriteFailed(files[i].path, error);
  }
  return std::nullopt;
}

}  // namespace ortava::batch
