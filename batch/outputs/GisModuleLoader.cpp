#include "batch/outputs/GisModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "tasks/run/ExecutableFolder.h"
#include "tasks/run/FileReason.h"

namespace ortava::batch {

const gis::Module* LoadGisModule(std::string& message) {
  static const gis::Module* module = nullptr;
  if (module) return module;
  std::error_code error;
  const std::filesystem::path programs = ExecutableFolder(error);
  std::filesystem::path path = programs / kGisModuleName;
  // Beside the program, or else where an installation puts it; a module in
  // neither place is told by the name beside the program.
  const std::filesystem::path installed =
      (programs / ORTAVA_GIS_MODULE_FROM_PROGRAM / kGisModuleName).lexically_normal();
  std::error_code absent;
  if (!error && !std::filesystem::exists(path, absent) && std::filesystem::exists(installed, absent))
    path = installed;
  if (error) {
    message =
        "*** Nie można wczytać modułu GIS: " + std::string(kGisModuleName) + " (" + ReasonText(error) + ")";
    return nullptr;
  }
  // Never closed: the module's objects live as long as the process.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = const gis::Module* (*)();
  Entry entry = handle ? reinterpret_cast<Entry>(::dlsym(handle, "OrtavaGisModule")) : nullptr;
  if (!entry) {
    const char* reason = ::dlerror();
    message = "*** Nie można wczytać modułu GIS: " + path.string() + " (" + (reason ? reason : "?") + ")";
    return nullptr;
  }
  module = entry();
  return module;
}

}  // namespace ortava::batch
