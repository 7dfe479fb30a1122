// The error of a model file that is not there, in the batch program's words
// but naming the path the caller gave (and, for a relative one, the path it
// led to), not the standard file's name.
#pragma once

#include <filesystem>

#include "ortava/Model.h"

namespace ortava::library {

ModelError MissingModel(const std::filesystem::path& given);

}  // namespace ortava::library
