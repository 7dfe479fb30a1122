// The files that GDAL writes for the module, in a folder of their own under
// the system's temporary folder (TMPDIR), so that a national point set is
// not held in memory; the folder goes with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ortava::batch::gis {

class ScratchFolder {
 public:
  ScratchFolder();  // check made()
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::string Path(std::string_view name) const { return (path_ / name).string(); }
  // The bytes of the file `name`; false when it cannot be read.
  bool Read(std::string_view name, std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// GDAL's last error message, or `fallback` when it has none.
std::string GdalError(std::string_view fallback);

}  // namespace ortava::batch::gis
