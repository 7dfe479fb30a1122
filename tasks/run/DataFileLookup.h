// Finding the files of the working folder by name without regard to letter
// case, as the files were named on the system the data come from.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ortava {

// The regular file (a symbolic link counts by its target) in `folder` whose
// name equals `name` up to ASCII letter case. An exact-case match wins; among
// several other matches the one whose name sorts first byte-wise is taken, so
// the choice never depends on the order of the folder's entries. Folders and
// other non-regular entries never match. Nothing when there is no such file.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

}  // namespace ortava
