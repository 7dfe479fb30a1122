// Files whose bytes are all known, each replaced whole or not at all, like
// a result: every new file is written beside its name before any takes it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ortava::batch {

// The bytes for `path`: `bytes`, or those of the file `source` when one is named.
struct FileBytes {
  std::filesystem::path path;
  std::string_view bytes;
  std::filesystem::path source = {};
};

// The message of the first failure ("*** Nie można utworzyć pliku: ...",
// "*** Błąd zapisu pliku: ..." or, for a source, "*** Nie można odczytać
// pliku: ..."), or nothing when every file took its place.
// A failure before the first file took its place leaves every old file as it
// was.
std::optional<std::string> WriteWholeFiles(std::span<const FileBytes> files);

}  // namespace ortava::batch
