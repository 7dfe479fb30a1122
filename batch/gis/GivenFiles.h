// The files that the program reserved for a GDAL writer, under names that
// GDAL opens through the module's own file system ("/vsiortava/N/punkty.shp"):
// each leads to the new file of its part, by its descriptor, never to an
// entry of a folder, so GDAL writes every part in its destination's folder
// and nothing put there meanwhile can take the bytes. A name that was not
// given cannot be opened, and GDAL opens no file of the user's; a writer
// given a scratch folder may make files of its own under Folder(), each an
// unnamed file there that no name leads to and that vanishes with the
// program.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/gis/GisModule.h"

namespace ortava::batch::gis {

class GivenFiles {
 public:
  // `stem`: the names' common part; each file's name is `stem` with its
  // extension. `scratchFolder`: where the writer's own files go (none: it
  // may make none).
  GivenFiles(std::string_view stem, std::span<const WriterFile> files,
             const std::filesystem::path& scratchFolder = {});
  ~GivenFiles();
  GivenFiles(const GivenFiles&) = delete;
  GivenFiles& operator=(const GivenFiles&) = delete;

  // Whether every file could be opened; the reason when not.
  bool Opened(std::string& error) const;
  // Once GDAL has closed every file: whether each was written whole; the
  // reason when not (GDAL may not tell a failed write). The names are gone
  // then.
  bool Written(std::string& error);
  // The name by which GDAL opens the file of `extension`.
  std::string Name(std::string_view extension) const;
  // The folder of the names, for a driver's own files ("/vsiortava/N").
  std::string Folder() const;
  // `text` (GDAL's) with the user's name of each file in place of the name
  // by which GDAL opened it, and the destination's folder in place of the
  // folder of a driver's own files.
  std::string UserNames(std::string text) const;

 private:
  std::string writer_;  // "N/"
  std::string stem_;
  std::string error_;
  std::vector<std::pair<std::string, std::string>> userNames_;  // by extension
  std::string userFolder_;
};

}  // namespace ortava::batch::gis
