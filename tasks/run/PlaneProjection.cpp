#include "tasks/run/PlaneProjection.h"

#include <dlfcn.h>
#include <proj.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

namespace ortava {
namespace {

// PROJ is loaded when the first plane coordinate needs it, not linked: its
// libraries and theirs (TLS, HTTP, SQLite, TIFF, ...) would cost every run of
// the batch program some 11 ms of start-up, several times a single point's
// whole computation.
struct ProjFunctions {
  decltype(&proj_context_create) contextCreate;
  decltype(&proj_context_set_enable_network) setEnableNetwork;
  decltype(&proj_context_destroy) contextDestroy;
  decltype(&proj_create_crs_to_crs) createCrsToCrs;
  decltype(&proj_destroy) destroy;
  decltype(&proj_trans) trans;
};

template <class Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// The functions, or why the library cannot be loaded (dlerror tells it only
// once). Loaded once and never closed: its objects live as long as the process.
struct LoadedProj {
  ProjFunctions functions{};
  std::optional<std::string> failure;
};

const LoadedProj& Loaded() {
  static const LoadedProj loaded = [] {
    LoadedProj proj;
    ProjFunctions& f = proj.functions;
    void* library = ::dlopen(ORTAVA_PROJ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr && Bind(library, "proj_context_create", f.contextCreate) &&
        Bind(library, "proj_context_set_enable_network", f.setEnableNetwork) &&
        Bind(library, "proj_context_destroy", f.contextDestroy) &&
        Bind(library, "proj_create_crs_to_crs", f.createCrsToCrs) &&
        Bind(library, "proj_destroy", f.destroy) && Bind(library, "proj_trans", f.trans)) {
      return proj;
    }
    const char* reason = ::dlerror();
    proj.failure = std::string("*** Nie można wczytać biblioteki PROJ: ") + ORTAVA_PROJ_LIBRARY + " (" +
                   (reason ? reason : "?") + ")";
    return proj;
  }();
  return loaded;
}

const ProjFunctions& Proj() {
  const LoadedProj& loaded = Loaded();
  if (loaded.failure) throw std::runtime_error(*loaded.failure);
  return loaded.functions;
}

constexpr int kFirstCode = 2176;  // PL-2000 zone 5; zones 6 to 8 follow, then PL-1992 (2180)
constexpr int kPl1992Code = 2180;

// The EPSG code of the plane system of a point, or 0 when y names no zone.
int SystemCode(const InputForm& form, double y) {
  if (form.coordinates == CoordinateForm::Pl1992) return kPl1992Code;
  int zone = form.pl2000Zone;
  if (zone == 0) {
    if (!(y >= 5.0e6 && y < 9.0e6)) return 0;  // also NaN
    zone = int(y / 1.0e6);
  }
  return kFirstCode + zone - 5;
}

}  // namespace

bool NeedsProj(const InputForm& form) {
  return form.coordinates == CoordinateForm::Pl2000 || form.coordinates == CoordinateForm::Pl1992;
}

std::optional<std::string> LoadProj() { return Loaded().failure; }

PlaneProjection::PlaneProjection() : context_(Proj().contextCreate()) {
  if (context_ == nullptr) throw std::bad_alloc();
  // The EPSG definitions come from PROJ's own database; nothing is fetched.
  Proj().setEnableNetwork(context_, 0);
}

PlaneProjection::~PlaneProjection() {
  for (PJ* transformation : transformations_) {
    if (transformation != nullptr) Proj().destroy(transformation);
  }
  Proj().contextDestroy(context_);
}

PJ* PlaneProjection::Transformation(int code) {
  PJ*& transformation = transformations_[std::size_t(code - kFirstCode)];
  if (transformation == nullptr) {
    // ETRS89 underlies both systems: the step is the projection's inverse
    // alone, x northing and y easting in, B and L in degrees out.
    const std::string source = "EPSG:" + std::to_string(code);
    transformation = Proj().createCrsToCrs(context_, source.c_str(), "EPSG:4258", nullptr);
  }
  return transformation;
}

std::optional<GeodeticDegrees> PlaneProjection::ToGeodetic(const InputForm& form, double x, double y) {
  const int code = SystemCode(form, y);
  if (code == 0 || !std::isfinite(x)) return std::nullopt;
  PJ* transformation = Transformation(code);
  if (transformation == nullptr) return std::nullopt;
  PJ_COORD plane;
  plane.v[0] = x;
  plane.v[1] = y;
  plane.v[2] = 0;
  plane.v[3] = 0;
  const PJ_COORD geodetic = Proj().trans(transformation, PJ_FWD, plane);
  if (!std::isfinite(geodetic.v[0]) || !std::isfinite(geodetic.v[1])) return std::nullopt;
  return GeodeticDegrees{static_cast<long double>(geodetic.v[0]), static_cast<long double>(geodetic.v[1])};
}

}  // namespace ortava
