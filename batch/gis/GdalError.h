// GDAL's reason for its last failure, for the program's message.
#pragma once

#include <string>
#include <string_view>

namespace ortava::batch::gis {

class GivenFiles;

// GDAL's last error message, or `fallback` when it has none.
std::string GdalError(std::string_view fallback);
// The same, naming the user's files where GDAL names those it was given.
std::string GdalError(std::string_view fallback, const GivenFiles& files);

}  // namespace ortava::batch::gis
