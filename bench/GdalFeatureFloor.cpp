// The least that GDAL itself costs to write the points of a --gis file: the
// same twelve columns and a point for each of COUNT features, one feature
// reused, fields set by index, one transaction, the spatial index at the
// end, with the module's own settings; nothing else is computed. The floor
// under bench/gis-outputs' figures for GeoPackage, FlatGeobuf and Shapefile.
//
// Usage: gdal_feature_floor gpkg|fgb|shp COUNT FILE
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: gdal_feature_floor gpkg|fgb|shp COUNT FILE\n", stderr);
    return 2;
  }
  const std::string_view format = argv[1];
  const long count = std::atol(argv[2]);
  GDALAllRegister();
  CPLSetConfigOption("OGR_SQLITE_SYNCHRONOUS", "OFF");
  CPLSetConfigOption("OGR_SQLITE_JOURNAL", "OFF");
  CPLSetConfigOption("OGR_SQLITE_CACHE", "64");
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  const char* driverName = format == "gpkg" ? "GPKG" : format == "fgb" ? "FlatGeobuf" : "ESRI Shapefile";
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
  GDALDataset* dataset = driver ? driver->Create(argv[3], 0, 0, 0, GDT_Unknown, nullptr) : nullptr;
  if (!dataset) {
    std::fprintf(stderr, "gdal_feature_floor: %s\n", CPLGetLastErrorMsg());
    return 1;
  }
  OGRSpatialReference etrs89;
  etrs89.importFromEPSG(4258);
  etrs89.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const char* gpkgOptions[] = {"SPATIAL_INDEX=NO", nullptr};
  const char* fgbOptions[] = {"TEMPORARY_DIR=/vsimem/", nullptr};
  const char* shpOptions[] = {"ENCODING=UTF-8", nullptr};
  char** options = const_cast<char**>(format == "gpkg"  ? gpkgOptions
                                      : format == "fgb" ? fgbOptions
                                                        : shpOptions);
  OGRLayer* layer = dataset->CreateLayer("punkty", &etrs89, wkbPoint, options);
  const struct {
    const char* name;
    OGRFieldType type;
    int width, precision;  // a Shapefile's, as the module sizes them for these rows
  } columns[] = {{"task", OFTInteger, 1, 0},    {"name", OFTString, 7, 0},     {"name16", OFTString, 7, 0},
                 {"latitude", OFTReal, 12, 9},  {"longitude", OFTReal, 12, 9}, {"coords", OFTString, 28, 0},
                 {"height", OFTReal, 8, 6},     {"n", OFTReal, 6, 3},          {"normal_hgt", OFTReal, 5, 3},
                 {"ellips_hgt", OFTReal, 5, 3}, {"status", OFTString, 2, 0},   {"frame", OFTString, 11, 0},
                 {"line", OFTString, 1, 0}};
  for (const auto& column : columns) {
    OGRFieldDefn field(column.name, column.type);
    if (format == "shp") {
      field.SetWidth(column.width);
      field.SetPrecision(column.precision);
    }
    layer->CreateField(&field, FALSE);
  }
  OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
  const bool transaction = layer->StartTransaction() == OGRERR_NONE;  // a GeoPackage only
  std::string name;
  std::mt19937_64 random(2008);  // points spread over the model's area, as bench/gis-outputs' are
  std::uniform_real_distribution<double> north(48, 56), east(13, 25);
  for (long i = 0; i < count; ++i) {
    const double latitude = north(random), longitude = east(random);
    name = "P" + std::to_string(i);
    feature->SetField(0, 1);
    feature->SetField(1, name.c_str());
    feature->SetField(2, name.c_str());
    feature->SetField(3, latitude);
    feature->SetField(4, longitude);
    feature->SetField(5, "51 32 19.85593 19 36 3.24319");
    feature->SetFieldNull(6);
    feature->SetField(7, 34.538);
    feature->SetFieldNull(8);
    feature->SetFieldNull(9);
    feature->SetField(10, "ok");
    feature->SetField(11, "ETRF-89(PL)");
    feature->SetFieldNull(12);
    if (OGRGeometry* point = feature->GetGeometryRef()) {
      point->toPoint()->setX(longitude);
      point->toPoint()->setY(latitude);
    } else {
      feature->SetGeometryDirectly(new OGRPoint(longitude, latitude));
    }
    feature->SetFID(OGRNullFID);
    if (layer->CreateFeature(feature) != OGRERR_NONE) return 1;
  }
  if (transaction && layer->CommitTransaction() != OGRERR_NONE) return 1;
  if (format == "gpkg")
    dataset->ReleaseResultSet(
        dataset->ExecuteSQL("SELECT CreateSpatialIndex('punkty', 'geom')", nullptr, nullptr));
  OGRFeature::DestroyFeature(feature);
  GDALClose(dataset);
  return 0;
}
