// The model file's checks and load, with the messages that the programs and
// the library give when the file is missing, short or unreadable.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/GeoidGrid.h"

namespace ortava {

// "*** Brak pliku: tellumap_2008Z.bin" (UTF-8), whatever the path looked at.
std::string ModelMissingText();

// Why a model file was refused.
struct ModelRefusal {
  enum class Reason { Short, Unreadable } reason;
  std::string text;  // the message to show (UTF-8)
};

// Loads the model file at `path` into `grid`, calling `step` before each
// value, or maps it (GeoidGrid::MapModel) when `step` is empty; the refusal
// when the file is short or unreadable, nothing once the grid holds every
// value of the file. The size is checked first, so that a file known to be
// short never moves the loading gauge.
std::optional<ModelRefusal> LoadCheckedModel(GeoidGrid& grid, const std::filesystem::path& path,
                                             const std::function<void()>& step);

}  // namespace ortava
