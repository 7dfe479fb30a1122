/*
 * Makes a temporary folder that lives as long as its object, reads back the files written there,
 * and supplies GDAL's last message for errors.
 */
#include "batch/gis/ScratchFiles.h"

#include <cpl_error.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace ortava::batch::gis {

ScratchFolder::ScratchFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "ortava-gis-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so path_ takes the changed text; on failure it
  // stays empty.
  if (!error && ::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  if (made()) std::filesystem::remove_all(path_, error);
}

bool ScratchFolder::Read(std::string_view name, std::string& bytes) const {
  std::ifstream file(Path(name), std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return file.good() || file.eof();
}

std::string GdalError(std::string_view fallback) {
  const char* message = CPLGetLastErrorMsg();
  return message && *message ? std::string(message) : std::string(fallback);
}

}  // namespace ortava::batch::gis
