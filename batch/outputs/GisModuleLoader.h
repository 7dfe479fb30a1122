// The GIS module (batch/gis), loaded on the first request from the folder
// that holds the batch program (the build tree, the portable folder), or else
// from Ortava's folder under the installation's libraries, and kept for the
// rest of the process.
#pragma once

#include <string>

#include "batch/gis/GisModule.h"

namespace ortava::batch {

inline constexpr const char* kGisModuleName = "libortava_gis.so";

// The module, or nothing with the message that says why it cannot be loaded.
const gis::Module* LoadGisModule(std::string& message);

}  // namespace ortava::batch
