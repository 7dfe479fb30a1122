// What a Model holds: its grid, the path as given and what the load learnt of
// the file (its identity and digest), which the library's file tasks use.
#pragma once

#include <filesystem>

#include "core/GeoidGrid.h"
#include "ortava/Model.h"
#include "tasks/run/ModelLoading.h"

namespace ortava {

struct Model::Loaded {
  std::filesystem::path path;
  GeoidGrid grid;
  LoadedModel file;
};

}  // namespace ortava
