// Files whose bytes are all known, replaced whole and together or not at
// all, through the run's output path (OutputFiles).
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
// pliku: ..."), or of two names that lead to one file, or nothing when every
// file took its place. Any failure leaves every old file as it was.
std::optional<std::string> WriteWholeFiles(std::span<const FileBytes> files);

}  // namespace ortava::batch
