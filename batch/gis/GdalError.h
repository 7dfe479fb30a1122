// GDAL's reason for its last failure, for the program's message.
#pragma once

#include <string>
#include <string_view>

namespace ortava::batch::gis {

// GDAL's last error message, or `fallback` when it has none.
std::string GdalError(std::string_view fallback);

}  // namespace ortava::batch::gis
