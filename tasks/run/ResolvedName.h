// A file name resolved once into the folder that holds the entry it leads to,
// held open, and the entry's name in that folder. Symbolic links are followed
// one by one, each relative to the folder that holds it, so that the last
// entry need not exist yet; in a sticky folder that everyone may write (such
// as /tmp) a link is followed only where the kernel's protected-links rule
// (fs.protected_symlinks) would follow it, also where the kernel has the rule
// off. Whatever is done with the file afterwards is done through
// the folder and the entry, never through the name again: a link put in the
// entry's place later can then at worst be replaced itself, never the file
// behind it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "tasks/run/Descriptor.h"
#include "tasks/run/FileIdentity.h"

namespace ortava {

struct ResolvedName {
  Descriptor folder;  // O_PATH
  FileIdentity folderIdentity{};
  std::string entry;
  // The entry's file (never a link), when there is one.
  std::optional<struct ::stat> existing;
  // The last link leads to an open file that has no name to follow (the
  // /proc/self/fd link of a pipe, say): `entry` is that link, and the file is
  // reached only by opening through it.
  bool unnamed = false;
};

std::error_code ResolveName(const std::filesystem::path& path, ResolvedName& resolved);

// Where a write to a name lands, to tell that two names lead to one place
// before either file exists: the same existing file, or the same entry of the
// same folder.
struct Destination {
  FileIdentity folder{};
  std::string entry;
  std::optional<FileIdentity> file;
};
bool SameDestination(const Destination& a, const Destination& b);
// Nothing when the name cannot be resolved.
std::optional<Destination> DestinationOf(const std::filesystem::path& path);
Destination DestinationOf(const ResolvedName& resolved);

}  // namespace ortava
