// Plane coordinates of the Polish systems PL-2000 (zones 5 to 8, EPSG:2176 to
// 2179) and PL-1992 (EPSG:2180) turned into B and L on GRS80 (ETRS89,
// EPSG:4258) by PROJ. One object serves one thread: PROJ's objects are not
// to be shared between threads.
#pragma once

#include <array>
#include <optional>

#include "tasks/records/InputForm.h"

struct pj_ctx;
struct PJconsts;

namespace ortava {

struct GeodeticDegrees {
  long double B, L;  // degrees
};

class PlaneProjection {
 public:
  PlaneProjection();
  ~PlaneProjection();
  PlaneProjection(const PlaneProjection&) = delete;
  PlaneProjection& operator=(const PlaneProjection&) = delete;

  // B and L of the point x (northing), y (easting) in metres of `form`'s
  // system; nothing when PROJ cannot convert it, or when the zone of a
  // PL-2000 y is not 5 to 8. For PL-2000 without a fixed zone, the zone is
  // the leading digit of y (its millions).
  std::optional<GeodeticDegrees> ToGeodetic(const InputForm& form, double x, double y);

 private:
  // The transformation to EPSG:4258 of PL-2000 zones 5 to 8 and of PL-1992,
  // made when first needed.
  PJconsts* Transformation(int code);

  pj_ctx* context_;
  std::array<PJconsts*, 5> transformations_{};  // EPSG:2176 to 2180
};

}  // namespace ortava
