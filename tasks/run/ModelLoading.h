// The model file's checks and load, with the messages that the programs and
// the library give when the file is missing, short or unreadable. The file is
// opened once: it is checked, loaded and told of as that one open file,
// whatever its name leads to meanwhile.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/GeoidGrid.h"
#include "tasks/run/ByteDigest.h"
#include "tasks/run/FileIdentity.h"

namespace ortava {

// "*** Brak pliku: tellumap_2008Z.bin" (UTF-8) for the model of the folder;
// a model given by its path instead (`given`) is named by it:
// "*** Brak pliku modelu: /modele/geoida.bin".
std::string ModelMissingText(const std::optional<std::filesystem::path>& given = std::nullopt);

// Why a model file was refused.
struct ModelRefusal {
  enum class Reason { Short, Unreadable } reason;
  std::string text;  // the message to show (UTF-8), naming the file by `path`
};

// What a run learns of the model that it loaded.
struct LoadedModel {
  FileIdentity identity{};
  // The size and SHA-256 of the file's bytes as loaded, and of any bytes
  // after them; only when asked for, and nothing when they could not be read.
  std::optional<FileDigest> digest;
};

// Loads the model file at `path` into `grid`, calling `step` before each
// value, or reads it at once (GeoidGrid::ReadModel) when `step` is empty; the refusal
// when the file is no regular file, short or unreadable, nothing once the
// grid holds every value of the file. The size is checked first, so that a
// file known to be short never moves the loading gauge. `loaded`, when
// given, receives what the run learns of the file (its digest when `digest`).
std::optional<ModelRefusal> LoadCheckedModel(GeoidGrid& grid, const std::filesystem::path& path,
                                             const std::function<void()>& step, LoadedModel* loaded = nullptr,
                                             bool digest = false);

}  // namespace ortava
