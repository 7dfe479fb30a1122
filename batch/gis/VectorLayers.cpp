/*
 * Writes packed rows of points into a GIS file through GDAL, in a scratch folder. OpenVectorLayers
 * finds the format, sets GDAL up and returns an opened writer. The caller then alternates
 * BeginTask, which makes or keeps a layer, with AddRows, which unpacks rows into features, and
 * ends with Finish, which closes the dataset and lists the files made. The first failure is
 * remembered: later tasks and rows are then skipped, and Finish reports it.
 */
#include "batch/gis/VectorLayers.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <charconv>
#include <filesystem>

#include "batch/GisColumns.h"
#include "batch/gis/PackedRows.h"
#include "batch/gis/ScratchFiles.h"

namespace ortava::batch::gis {
namespace {

// The system in which the packed rows give their longitude and latitude.
constexpr int kEtrs89 = 4258;

// How GDAL makes one kind of file. With layerPerTask the tasks get layers of their own, otherwise
// they share one. The options lack the closing null that GDAL expects; BeginTask adds it.
struct Format {
  std::string_view extension, driver;
  bool layerPerTask;
  std::vector<const char*> layerOptions;
};

// The table is static, so the pointer stays valid and the writer can keep a reference to the
// entry. Null means an unknown extension.
const Format* FindFormat(std::string_view extension) {
  static const Format kFormats[] = {
      {"gpkg", "GPKG", true, {}},
      {"shp", "ESRI Shapefile", false, {"ENCODING=UTF-8"}},  // declared in a .cpg
      {"fgb", "FlatGeobuf", false, {}},                      // GDAL 3.6 leaves out the records with no place
      {"kml", "KML", true, {}},
      {"geojson", "GeoJSON", false, {"RFC7946=YES"}},
      {"csv", "CSV", false, {"GEOMETRY=AS_XY", "CREATE_CSVT=YES"}},
  };
  for (const Format& format : kFormats) {
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

OGRFieldType FieldType(GisFieldType type) {
  switch (type) {
    case GisFieldType::Integer:
      return OFTInteger;
    case GisFieldType::Real:
      return OFTReal;
    case GisFieldType::Text:
      break;
  }
  return OFTString;
}

// EPSG:`epsg` with longitude (or easting) first, as GIS files hold points.
bool LongitudeFirst(int epsg, OGRSpatialReference& crs) {
  if (crs.importFromEPSG(epsg) != OGRERR_NONE) return false;
  // EPSG:4258 itself puts latitude first; without this the transformation would read the longitude
  // passed as x as a latitude.
  crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return true;
}

// The calls must come in the order Open, BeginTask, AddRows, Finish. The files that Finish lists
// lie in the writer's own folder and vanish with it, so they have to be used while the writer
// lives.
class GdalVectorWriter : public VectorWriter {
 public:
  explicit GdalVectorWriter(const Format& format) : format_(format) {}
  // Closes the dataset of a writer dropped before Finish, which sets the pointer to null. The body
  // runs before the members are destroyed, so the file is closed before its folder is removed.
  ~GdalVectorWriter() override {
    if (dataset_) GDALClose(dataset_);
  }

  bool Open(int epsg, std::string& error) {
    if (!folder_.made()) {
      error = "nie można utworzyć folderu tymczasowego";
      return false;
    }
    OGRSpatialReference etrs89;
    if (!LongitudeFirst(epsg, crs_) || !LongitudeFirst(kEtrs89, etrs89)) {
      error = GdalError("nieznany układ współrzędnych");
      return false;
    }
    // Points already in ETRS89 need no transformation; AddRow takes a null transform_ to mean
    // that.
    if (epsg != kEtrs89) {
      transform_.reset(OGRCreateCoordinateTransformation(&etrs89, &crs_));
      if (!transform_) {
        error = GdalError("brak transformacji do układu EPSG:" + std::to_string(epsg));
        return false;
      }
    }
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(std::string(format_.driver).c_str());
    // No size and no bands: a dataset for vector layers.
    if (driver) dataset_ = driver->Create(Name().c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset_) {
      error = GdalError("GDAL nie tworzy pliku " + std::string(format_.extension));
      return false;
    }
    return true;
  }

  void BeginTask(int task) override {
    // With a shared layer the first task makes "punkty" and later ones return here. With a layer
    // per task, tasks 1 and 2 give "zadanie_1" and "zadanie_2", and EndLayer commits the earlier
    // one first.
    if (failed_ || (layer_ && !format_.layerPerTask)) return;
    EndLayer();
    const std::string name = format_.layerPerTask ? "zadanie_" + std::to_string(task) : std::string("punkty");
    std::vector<const char*> options = format_.layerOptions;
    options.push_back(nullptr);
    layer_ = dataset_->CreateLayer(name.c_str(), &crs_, wkbPoint, const_cast<char**>(options.data()));
    if (!layer_) return Fail("nie można utworzyć warstwy");
    // A driver may have fields of its own (KML's Name and Description) and
    // may shorten names (a Shapefile's 10 letters): each column's field is
    // the one that its creation added.
    fields_.clear();
    for (const GisColumn& column : kGisColumns) {
      OGRFieldDefn field(std::string(column.name).c_str(), FieldType(column.type));
      if (layer_->CreateField(&field) != OGRERR_NONE) return Fail("nie można utworzyć pola");
      fields_.push_back(layer_->GetLayerDefn()->GetFieldCount() - 1);
    }
    // Remembered so that EndLayer commits just a transaction that did start.
    transaction_ = layer_->StartTransaction() == OGRERR_NONE;
  }

  // Needs a layer from BeginTask and whole rows in packed, as the reader does not check lengths.
  // The rest of the rows is dropped once one fails.
  void AddRows(std::string_view packed) override {
    PackedReader rows(packed);
    while (!failed_ && !rows.AtEnd()) AddRow(rows);
  }

  bool Finish(std::vector<MadeFile>& files, std::string& error) override {
    EndLayer();
    if (!failed_ && dataset_) {
      dataset_->FlushCache();
      // Clears older messages, so that an error found after closing comes from the closing.
      CPLErrorReset();
      GDALClose(dataset_);  // which tells a failure only as GDAL's last error
      if (CPLGetLastErrorType() >= CE_Failure) Fail("błąd zapisu pliku");
      dataset_ = nullptr;
    }
    if (failed_) {
      error = error_;
      return false;
    }
    std::error_code listing;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path(), listing)) {
      std::string extension = entry.path().extension().string();
      if (!extension.empty()) extension.erase(0, 1);
      // The main file gets an empty extension and those beside it keep theirs: for a Shapefile the
      // .shp gives "" and the .dbf gives "dbf".
      files.push_back({extension == format_.extension ? std::string() : extension, entry.path()});
    }
    if (listing) {
      error = listing.message();
      return false;
    }
    return true;
  }

 private:
  std::string Name() const { return folder_.Path("punkty." + std::string(format_.extension)); }

  // Keeps the first message, since later errors may be mere consequences of it.
  void Fail(std::string_view what) {
    if (!failed_) error_ = GdalError(what);
    failed_ = true;
  }

  // Clearing the flag makes a second call harmless, as when Finish follows a task whose layer is
  // already committed.
  void EndLayer() {
    if (layer_ && transaction_ && layer_->CommitTransaction() != OGRERR_NONE) Fail("błąd zapisu warstwy");
    transaction_ = false;
  }

  // The reader moves only forward, so the place and then a cell for each column must be read in
  // exactly the packed order, null cells included.
  void AddRow(PackedReader& rows) {
    const PackedRow place = rows.Place();
    OGRFeature feature(layer_->GetLayerDefn());
    for (std::size_t i = 0; i < kGisColumns.size(); ++i) {
      const std::optional<std::string_view> cell = rows.Cell();
      const int field = fields_[i];
      if (!cell) {
        // A null cell stays distinct from an empty text, which is set as "".
        feature.SetFieldNull(field);
      } else if (kGisColumns[i].type == GisFieldType::Text) {
        // The cell is a view into the packed bytes with no closing zero, hence the copy.
        feature.SetField(field, std::string(*cell).c_str());
      } else {
        double value = 0;
        // Independent of the locale, so a decimal point is read alike everywhere. Integers go
        // through double as well: "12" becomes 12.0 and then 12.
        std::from_chars(cell->data(), cell->data() + cell->size(), value);
        if (kGisColumns[i].type == GisFieldType::Integer) {
          feature.SetField(field, int(value));
        } else {
          feature.SetField(field, value);
        }
      }
    }
    if (place.located) {
      double x = place.longitude, y = place.latitude;
      // A point that cannot be transformed keeps its record and columns but gets no geometry, like
      // a record without a place.
      if (!transform_ || transform_->Transform(1, &x, &y)) {
        OGRPoint point(x, y);
        // SetGeometry copies the point, so a local one will do.
        feature.SetGeometry(&point);
      }
    }
    if (layer_->CreateFeature(&feature) != OGRERR_NONE) Fail("błąd zapisu obiektu");
  }

  const Format& format_;
  OGRSpatialReference crs_;
  std::unique_ptr<OGRCoordinateTransformation> transform_;
  // Declared here so that the files last as long as the writer.
  ScratchFolder folder_;
  GDALDataset* dataset_ = nullptr;
  // Owned by dataset_ and gone once that is closed.
  OGRLayer* layer_ = nullptr;
  std::vector<int> fields_;  // of each column of kGisColumns
  bool transaction_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace

// Returns null with error set when the format is unknown or opening fails; the half-opened writer
// then removes its folder.
std::unique_ptr<VectorWriter> OpenVectorLayers(std::string_view extension, int epsg, std::string& error) {
  const Format* format = FindFormat(extension);
  if (!format) {
    error = "nieznany format: " + std::string(extension);
    return nullptr;
  }
  // The drivers must be registered before Open looks one up by name.
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);  // the program tells the user; GDAL's warnings are its own
  // A scratch file needs no flush to the disk at every step: the program
  // copies it into place and makes that copy durable.
  CPLSetConfigOption("OGR_SQLITE_SYNCHRONOUS", "OFF");
  // A GeoPackage of a million points rereads its pages from the disk with
  // SQLite's small default cache: 10 s of system time, gone with 64 MB.
  CPLSetConfigOption("OGR_SQLITE_CACHE", "64");
  auto writer = std::make_unique<GdalVectorWriter>(*format);
  if (!writer->Open(epsg, error)) return nullptr;
  return writer;
}

}  // namespace ortava::batch::gis
