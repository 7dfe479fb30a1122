/*
 * Carries a set of new files from Open through Append to Commit, or drops it in Abandon. The
 * vectors of paths and parts grow in step, so one index finds both a part and the path that its
 * messages name. The first failed write is kept, stops later appends and makes Commit place
 * nothing.
 */
#include "tasks/run/OutputFiles.h"

#include "tasks/run/FileMessages.h"

namespace ortava {

std::optional<std::string> OutputFiles::Open(std::span<const std::filesystem::path> paths,
                                             ProtectedFiles& files) {
  Abandon();
  // The set's parts are checked against each other as they are against the run.
  ProtectedFiles withParts = files;
  for (const std::filesystem::path& path : paths) {
    auto file = std::make_unique<ResultFile>();
    std::optional<std::string> refusal;
    if (std::error_code error = file->Create(path)) {
      refusal = CannotCreate(path, error);
    } else if (std::optional<FileRole> role = withParts.RoleAt(file->destination())) {
      refusal = OutputClash(path, *role);
    }
    if (refusal) {
      Abandon();
      return refusal;
    }
    withParts.Add(FileRole::Result, file->destination());
    paths_.push_back(path);
    parts_.push_back(std::move(file));
  }
  // The caller's list changes only here, once every part is accepted.
  files = std::move(withParts);
  return std::nullopt;
}

void OutputFiles::Append(std::size_t index, std::string_view bytes) {
  if (failure_) return;
  if (std::error_code error = parts_.at(index)->Append(bytes)) failure_ = WriteFailed(paths_[index], error);
}

std::optional<std::string> OutputFiles::Commit() {
  std::optional<std::string> failure = failure_;
  for (std::size_t i = 0; i < parts_.size() && !failure; ++i) {
    if (std::error_code error = parts_[i]->Finish()) failure = WriteFailed(paths_[i], error);
  }
  // Counts the parts already swapped in: if the third of three fails, it is 2, and parts 1 and 0
  // are restored, last placed first.
  std::size_t placed = 0;
  while (!failure && placed < parts_.size()) {
    if (std::error_code error = parts_[placed]->Swap()) {
      failure = WriteFailed(paths_[placed], error);
    } else {
      ++placed;
    }
  }
  if (failure) {
    while (placed > 0) parts_[--placed]->Restore();
  } else {
    for (const auto& part : parts_) part->Settle();
  }
  // Clears failure_ too, hence the local copy returned.
  Abandon();
  return failure;
}

void OutputFiles::Abandon() {
  parts_.clear();  // each abandons itself
  paths_.clear();
  failure_.reset();
}

}  // namespace ortava
