/*
 * Reads the error text that GDAL keeps until it is reset or replaced, so an older message can come
 * back too; a null or empty one gives the fallback.
 */
#include "batch/gis/GdalError.h"

#include <cpl_error.h>

#include "batch/gis/GivenFiles.h"

namespace ortava::batch::gis {

std::string GdalError(std::string_view fallback) {
  const char* message = CPLGetLastErrorMsg();
  return message && *message ? std::string(message) : std::string(fallback);
}

std::string GdalError(std::string_view fallback, const GivenFiles& files) {
  return files.UserNames(GdalError(fallback));
}

}  // namespace ortava::batch::gis
