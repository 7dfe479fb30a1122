/*
 * Gives each MemoryFolder a path of its own in GDAL's memory file system and takes finished files
 * out as bytes.
 */
#include "batch/gis/MemoryFiles.h"

#include <cpl_error.h>
#include <cpl_vsi.h>

#include <atomic>

namespace ortava::batch::gis {

MemoryFolder::MemoryFolder() {
  // Shared by all folders and atomic, so two threads cannot draw the same number.
  static std::atomic<unsigned> count{0};
  path_ = "/vsimem/ortava-" + std::to_string(count++);
  VSIMkdir(path_.c_str(), 0755);
}

MemoryFolder::~MemoryFolder() { VSIRmdirRecursive(path_.c_str()); }

bool MemoryFolder::Take(std::string_view name, std::string& bytes) const {
  vsi_l_offset length = 0;
  // TRUE detaches the buffer from the file system, and so it must be released here with VSIFree
  // after the copy.
  GByte* buffer = VSIGetMemFileBuffer(Path(name).c_str(), &length, TRUE);
  if (!buffer) return false;
  bytes.assign(reinterpret_cast<const char*>(buffer), std::size_t(length));
  VSIFree(buffer);
  return true;
}

std::string GdalError(std::string_view fallback) {
  const char* message = CPLGetLastErrorMsg();
  return message && *message ? std::string(message) : std::string(fallback);
}

}  // namespace ortava::batch::gis
