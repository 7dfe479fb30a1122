#include "batch/gis/GdalError.h"

#include <cpl_error.h>

namespace ortava::batch::gis {

std::string GdalError(std::string_view fallback) {
  const char* message = CPLGetLastErrorMsg();
  return message && *message ? std::string(message) : std::string(fallback);
}

}  // namespace ortava::batch::gis
