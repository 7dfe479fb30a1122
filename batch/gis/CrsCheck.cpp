#include "batch/gis/CrsCheck.h"

#include <cpl_error.h>
#include <ogr_spatialref.h>

#include "batch/gis/GdalError.h"

namespace ortava::batch::gis {

bool CheckHorizontalCrs(int epsg, std::string& reason) {
  CPLSetErrorHandler(CPLQuietErrorHandler);  // the program tells the user
  // Without this, an earlier failure's message could be given as the reason here.
  CPLErrorReset();
  OGRSpatialReference crs;
  if (crs.importFromEPSG(epsg) != OGRERR_NONE) {
    reason = GdalError("PROJ nie zna tego układu");
    return false;
  }
  // The axis count also refuses a three-dimensional geographic system such as EPSG:4979, which
  // passes the other tests.
  if ((!crs.IsGeographic() && !crs.IsProjected()) || crs.IsCompound() || crs.GetAxesCount() != 2) {
    reason = "to nie jest dwuwymiarowy układ poziomy (geograficzny ani kartograficzny)";
    return false;
  }
  return true;
}

}  // namespace ortava::batch::gis
