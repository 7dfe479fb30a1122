// Plane coordinates of the Polish systems PL-2000 (zones 5 to 8, EPSG:2176 to
// 2179) and PL-1992 (EPSG:2180) turned into B and L on GRS80 (ETRS89,
// EPSG:4258) by PROJ. One object serves one thread: PROJ's objects are not
// to be shared between threads.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tasks/records/InputForm.h"

struct pj_ctx;
struct PJconsts;

namespace ortava {

struct GeodeticDegrees {
  long double B, L;  // degrees
};

// Whether the records of `form` need PROJ: plane coordinates.
bool NeedsProj(const InputForm& form);

// Loads PROJ, once for the process: nothing when it is there, else the
// message "*** Nie można wczytać biblioteki PROJ: libproj.so.25 (reason)",
// the same at every call. A run asks before the first PlaneProjection is
// made: one made without PROJ throws std::runtime_error with the message.
std::optional<std::string> LoadProj();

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
