/*
 * Keeps a list of files with their roles and tells whether a write to a destination would hit one
 * of them. Add stores the identity of the file there now and, where there is one, the folder entry
 * to be taken. RoleAt returns the role of the first match in the order of adding, which the clash
 * messages put into words.
 */
#include "tasks/run/ProtectedFiles.h"

namespace ortava {
namespace {

const char* RoleName(FileRole role) {
  switch (role) {
    case FileRole::Model:
      return "modelu";
    case FileRole::Input:
      return "danych";
    case FileRole::Result:
      break;
  }
  return "wyników";
}

}  // namespace

bool CanBeOverwritten(const struct ::stat& status) {
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode);
}

void ProtectedFiles::Add(FileRole role, const Destination& destination) {
  std::optional<Destination> entry;
  if (!destination.entry.empty()) entry = destination;  // not a stream or a device written in place
  files_.push_back({role, destination.file, std::move(entry)});
}

std::optional<FileRole> ProtectedFiles::RoleAt(const Destination& destination) const {
  for (const Protected& file : files_) {
    // Same device and inode: this catches hard and symbolic links.
    if (file.file && destination.file && *file.file == *destination.file) return file.role;
    // A result not yet created has no identity, so it is matched by folder and entry.
    if (file.entry && !destination.entry.empty() && file.entry->folder == destination.folder &&
        file.entry->entry == destination.entry)
      return file.role;
  }
  return std::nullopt;
}

std::optional<FileRole> ProtectedFiles::RoleAt(const std::filesystem::path& path) const {
  std::optional<Destination> destination = DestinationOf(path);
  if (!destination) return std::nullopt;
  return RoleAt(*destination);
}

std::string ResultClash(const std::filesystem::path& result, FileRole role) {
  return std::string("*** Plik wyników jest zarazem plikiem ") + RoleName(role) + ": " + result.string();
}

std::string OutputClash(const std::filesystem::path& output, FileRole role) {
  return std::string("*** Plik jest zarazem plikiem ") + RoleName(role) + ": " + output.string();
}

}  // namespace ortava
