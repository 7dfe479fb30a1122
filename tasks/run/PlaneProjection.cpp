#include "tasks/run/PlaneProjection.h"

#include <proj.h>

#include <cmath>
#include <new>
#include <string>

namespace ortava {
namespace {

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

PlaneProjection::PlaneProjection() : context_(proj_context_create()) {
  if (context_ == nullptr) throw std::bad_alloc();
  // The EPSG definitions come from PROJ's own database; nothing is fetched.
  proj_context_set_enable_network(context_, 0);
}

PlaneProjection::~PlaneProjection() {
  for (PJ* transformation : transformations_) {
    if (transformation != nullptr) proj_destroy(transformation);
  }
  proj_context_destroy(context_);
}

PJ* PlaneProjection::Transformation(int code) {
  PJ*& transformation = transformations_[std::size_t(code - kFirstCode)];
  if (transformation == nullptr) {
    // ETRS89 underlies both systems: the step is the projection's inverse
    // alone, x northing and y easting in, B and L in degrees out.
    const std::string source = "EPSG:" + std::to_string(code);
    transformation = proj_create_crs_to_crs(context_, source.c_str(), "EPSG:4258", nullptr);
  }
  return transformation;
}

std::optional<GeodeticDegrees> PlaneProjection::ToGeodetic(const InputForm& form, double x, double y) {
  const int code = SystemCode(form, y);
  if (code == 0 || !std::isfinite(x)) return std::nullopt;
  PJ* transformation = Transformation(code);
  if (transformation == nullptr) return std::nullopt;
  const PJ_COORD geodetic = proj_trans(transformation, PJ_FWD, proj_coord(x, y, 0, 0));
  if (!std::isfinite(geodetic.v[0]) || !std::isfinite(geodetic.v[1])) return std::nullopt;
  return GeodeticDegrees{geodetic.v[0], geodetic.v[1]};
}

}  // namespace ortava
