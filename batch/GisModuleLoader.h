// The GIS module (batch/gis), loaded on the first request from the folder
// that holds the batch program, and kept for the rest of the process.
#pragma once

#include <string>

#include "batch/gis/GisModule.h"

namespace ortava::batch {

inline constexpr const char* kGisModuleName = "libortava_gis.so";

// The module, or nothing with the message that says why it cannot be loaded.
const gis::Module* LoadGisModule(std::string& message);

}  // namespace ortava::batch
