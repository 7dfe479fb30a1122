// The module's table of operations, the one symbol the batch program looks up.
#include "batch/gis/CrsCheck.h"
#include "batch/gis/GisModule.h"
#include "batch/gis/ModelRaster.h"
#include "batch/gis/RunMap.h"
#include "batch/gis/VectorLayers.h"

namespace ortava::batch::gis {
namespace {

// Holds no state: each operation only forwards its arguments to a free function of the module,
// which is why one constant object can serve every caller.
class GdalModule final : public Module {
 public:
  std::unique_ptr<VectorWriter> OpenVector(std::string_view format, int epsg, std::string layerName,
                                           std::vector<WriterFile> files,
                                           const std::filesystem::path& scratchFolder,
                                           std::string& error) const override {
    return OpenVectorLayers(format, epsg, std::move(layerName), std::move(files), scratchFolder, error);
  }
  bool CheckCrs(int epsg, std::string& reason) const override { return CheckHorizontalCrs(epsg, reason); }
  bool ExportModel(const ExportedModel& model, const WriterFile& file, std::string& error) const override {
    return WriteModelRaster(model, file, error);
  }
  bool DrawMap(const MapRequest& request, std::string& bytes, std::string& error) const override {
    return DrawRunMap(request, bytes, error);
  }
};

}  // namespace
}  // namespace ortava::batch::gis

// C linkage keeps the symbol's name unmangled, so that it can be looked up as plain text.
extern "C" const ortava::batch::gis::Module* OrtavaGisModule() {
  // Built once, on the first call, even when threads race to it. The module keeps ownership:
  // callers must not delete the object, nor use it after the library is unloaded.
  static const ortava::batch::gis::GdalModule module;
  return &module;
}
