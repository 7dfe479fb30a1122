// Files that GDAL writes into memory (/vsimem/), taken out as bytes.
#pragma once

#include <string>
#include <string_view>

namespace ortava::batch::gis {

// A folder of its own under /vsimem/, removed with everything in it.
class MemoryFolder {
 public:
  MemoryFolder();
  ~MemoryFolder();
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }
  // The bytes of the file `name`, which is removed; false when there is none.
  bool Take(std::string_view name, std::string& bytes) const;

 private:
  std::string path_;
};

// GDAL's last error message, or `fallback` when it has none.
std::string GdalError(std::string_view fallback);

}  // namespace ortava::batch::gis
