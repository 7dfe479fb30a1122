// Whether a coordinate system can take the points of a GIS file: one that
// PROJ knows, two-dimensional and horizontal (geographic or projected), not
// geocentric, vertical or compound.
#pragma once

#include <string>

namespace ortava::batch::gis {

bool CheckHorizontalCrs(int epsg, std::string& reason);

}  // namespace ortava::batch::gis
