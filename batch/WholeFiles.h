// Files whose bytes are all known, each replaced whole or not at all, like
// a result: every new file is written beside its name before any takes it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ortava::batch {

struct FileBytes {
  std::filesystem::path path;
  std::string_view bytes;
};

// The message of the first failure ("*** Nie można utworzyć pliku: ..." or
// "*** Błąd zapisu pliku: ..."), or nothing when every file took its place.
// A failure before the first file took its place leaves every old file as it
// was.
std::optional<std::string> WriteWholeFiles(std::span<const FileBytes> files);

}  // namespace ortava::batch
