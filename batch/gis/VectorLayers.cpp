#include "batch/gis/VectorLayers.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "batch/gis/GdalError.h"
#include "batch/gis/GisColumns.h"
#include "batch/gis/GivenFiles.h"
#include "batch/gis/TypedRows.h"

namespace ortava::batch::gis {
namespace {

constexpr int kEtrs89 = 4258;
// A GeoPackage commits its rows in transactions of this many: few enough
// commits to cost nothing, a journal that stays small.
constexpr std::size_t kRowsPerTransaction = 1 << 20;
// The longest text that a dBASE field holds.
constexpr std::size_t kDbfTextBytes = 254;

struct Format {
  std::string_view extension, driver;
  bool layerPerTask;
  // Fixed field widths (a Shapefile's dBASE table): the rows are kept until
  // the end, when the widths of their contents are known.
  bool sizedFields;
  std::vector<const char*> layerOptions;
  bool scratchFiles = false;  // the driver's own, in the destination's folder (TEMPORARY_DIR)
};

const Format* FindFormat(std::string_view extension) {
  static const Format kFormats[] = {
      // The R-tree is built once at the end, not kept up row by row.
      {"gpkg", "GPKG", true, false, {"SPATIAL_INDEX=NO"}},
      {"shp", "ESRI Shapefile", false, true, {"ENCODING=UTF-8"}},  // declared in a .cpg
      // GDAL 3.6 leaves out the records with no place. The features wait for
      // the spatial index, which is sorted at the end, in a scratch file.
      {"fgb", "FlatGeobuf", false, false, {}, true},
      {"kml", "KML", true, false, {}},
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

// The columns' values in a row, by the column's index: a number or a text,
// or null.
struct Cell {
  bool null = true;
  double number = 0;
  std::string_view text;
};
std::array<Cell, kGisColumns.size()> CellsOf(const Row& row) {
  static_assert(kGisColumns[0].name == "task" && kGisColumns[2].name == "name16" &&
                kGisColumns[6].name == "height" && kGisColumns[12].name == "line");
  auto number = [&row](RowNumber which, double value) {
    return row.head.Has(which) ? Cell{false, value, {}} : Cell{};
  };
  auto text = [](std::string_view value) { return Cell{false, 0, value}; };
  const RowHead& head = row.head;
  static constexpr std::string_view kStatusTexts[] = {"ok", "outside", "faulty"};
  return {{
      {false, double(head.task), {}},
      text(row.name),
      text(row.name16),
      number(kHasPlace, head.latitude),
      number(kHasPlace, head.longitude),
      text(row.coordinates),
      number(kHasHeight, head.height),
      number(kHasHeightAnomaly, head.heightAnomaly),
      number(kHasNormalHeight, head.normalHeight),
      number(kHasEllipsoidalHeight, head.ellipsoidalHeight),
      text(kStatusTexts[std::size_t(head.status)]),
      text(row.frame),
      head.hasLine ? text(row.line) : Cell{},
  }};
}

// The characters of `value` written with `decimals` ("-12.345").
int WrittenWidth(double value, int decimals) {
  int integerDigits = 1;
  for (double whole = std::floor(std::fabs(value) + 0.5 * std::pow(10.0, -decimals)); whole >= 10;
       whole /= 10)
    ++integerDigits;
  return int(value < 0) + integerDigits + (decimals > 0 ? 1 + decimals : 0);
}

// The widest content of each column so far.
class ColumnWidths {
 public:
  void Add(const std::array<Cell, kGisColumns.size()>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].null) continue;
      const GisColumn& column = kGisColumns[i];
      const int width = column.type == GisFieldType::Text ? int(std::min(cells[i].text.size(), kDbfTextBytes))
                                                          : WrittenWidth(cells[i].number, column.decimals);
      widths_[i] = std::max(widths_[i], width);
    }
  }
  // A column of nulls alone keeps room for a digit and its decimals.
  int Of(std::size_t column) const {
    const int decimals = kGisColumns[column].decimals;
    return std::max(widths_[column], decimals > 0 ? decimals + 2 : 1);
  }

 private:
  std::array<int, kGisColumns.size()> widths_{};
};

class GdalVectorWriter : public VectorWriter {
 public:
  GdalVectorWriter(const Format& format, std::string layerName, std::span<const WriterFile> files,
                   const std::filesystem::path& scratchFolder)
      : format_(format),
        layerName_(std::move(layerName)),
        files_(layerName_, files, format.scratchFiles ? scratchFolder : std::filesystem::path()) {}
  ~GdalVectorWriter() override {
    if (feature_) OGRFeature::DestroyFeature(feature_);
    if (dataset_) GDALClose(dataset_);
  }

  bool Open(int epsg, std::string& error) {
    if (!files_.Opened(error)) return false;
    OGRSpatialReference etrs89;
    if (!LongitudeFirst(epsg, crs_) || !LongitudeFirst(kEtrs89, etrs89)) {
      error = GdalError("nieznany układ współrzędnych");
      return false;
    }
    if (epsg != kEtrs89) {
      transform_.reset(OGRCreateCoordinateTransformation(&etrs89, &crs_));
      if (!transform_) {
        error = GdalError("brak transformacji do układu EPSG:" + std::to_string(epsg));
        return false;
      }
    }
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(std::string(format_.driver).c_str());
    if (driver) {
      dataset_ = driver->Create(files_.Name(format_.extension).c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    }
    if (!dataset_) {
      error = GdalError("GDAL nie tworzy pliku " + std::string(format_.extension), files_);
      return false;
    }
    return true;
  }

  void BeginTask(int task) override {
    if (format_.sizedFields) return;  // one layer, made at the end
    if (failed_ || (layer_ && !format_.layerPerTask)) return;
    EndLayer();
    CreateLayer(format_.layerPerTask ? "zadanie_" + std::to_string(task) : layerName_, nullptr);
  }

  void AddRows(std::string_view rows) override {
    if (format_.sizedFields) {
      for (RowReader reader(rows); !reader.AtEnd();) widths_.Add(CellsOf(reader.Next()));
      kept_.append(rows);
      return;
    }
    for (RowReader reader(rows); !failed_ && !reader.AtEnd();) AddRow(reader.Next());
  }

  bool Finish(std::string& error) override {
    if (format_.sizedFields && !failed_) {
      CreateLayer(layerName_, &widths_);
      for (RowReader reader(kept_); !failed_ && !reader.AtEnd();) AddRow(reader.Next());
      kept_ = std::string();
    }
    EndLayer();
    if (dataset_) {
      if (!failed_) dataset_->FlushCache();
      CPLErrorReset();
      GDALClose(dataset_);  // which tells a failure only as GDAL's last error
      if (CPLGetLastErrorType() >= CE_Failure) Fail("błąd zapisu pliku");
      dataset_ = nullptr;
    }
    // A write that failed is the cause of whatever GDAL said after it.
    if (std::string unwritten; !files_.Written(unwritten)) {
      error_ = "błąd zapisu: " + unwritten;
      failed_ = true;
    }
    if (failed_) error = error_;
    return !failed_;
  }

 private:
  void Fail(std::string_view what) {
    if (!failed_) error_ = GdalError(what, files_);
    failed_ = true;
  }

  // A layer with the columns' fields, each of its width where fields have one.
  void CreateLayer(const std::string& name, const ColumnWidths* widths) {
    if (failed_) return;
    std::vector<const char*> options = format_.layerOptions;
    const std::string scratch = "TEMPORARY_DIR=" + files_.Folder();
    if (format_.scratchFiles) options.push_back(scratch.c_str());
    options.push_back(nullptr);
    layer_ = dataset_->CreateLayer(name.c_str(), &crs_, wkbPoint, const_cast<char**>(options.data()));
    if (!layer_) return Fail("nie można utworzyć warstwy");
    // A driver may have fields of its own (KML's Name and Description):
    // each column's field is the one that its creation added.
    for (std::size_t i = 0; i < kGisColumns.size(); ++i) {
      const GisColumn& column = kGisColumns[i];
      OGRFieldDefn field(std::string(widths ? column.shapefileName : column.name).c_str(),
                         FieldType(column.type));
      if (widths) {
        field.SetWidth(widths->Of(i));
        field.SetPrecision(column.decimals);
      }
      if (layer_->CreateField(&field, FALSE) != OGRERR_NONE) return Fail("nie można utworzyć pola");
      fields_[i] = layer_->GetLayerDefn()->GetFieldCount() - 1;
    }
    feature_ = OGRFeature::CreateFeature(layer_->GetLayerDefn());
    rowsInTransaction_ = 0;
    transaction_ = layer_->StartTransaction() == OGRERR_NONE;
  }

  void EndLayer() {
    if (layer_ && transaction_ && layer_->CommitTransaction() != OGRERR_NONE) Fail("błąd zapisu warstwy");
    transaction_ = false;
    if (layer_ && !failed_ && format_.extension == "gpkg") {
      const std::string index = "SELECT CreateSpatialIndex('" + std::string(layer_->GetName()) + "', '" +
                                layer_->GetGeometryColumn() + "')";
      CPLErrorReset();
      dataset_->ReleaseResultSet(dataset_->ExecuteSQL(index.c_str(), nullptr, nullptr));
      if (CPLGetLastErrorType() >= CE_Failure) Fail("nie można utworzyć indeksu przestrzennego");
    }
    if (feature_) OGRFeature::DestroyFeature(feature_);
    feature_ = nullptr;
    layer_ = nullptr;
  }

  void AddRow(const Row& row) {
    if (!layer_) return;
    const std::array<Cell, kGisColumns.size()> cells = CellsOf(row);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int field = fields_[i];
      if (cells[i].null) {
        feature_->SetFieldNull(field);
      } else if (kGisColumns[i].type == GisFieldType::Text) {
        text_.assign(cells[i].text.substr(0, format_.sizedFields ? kDbfTextBytes : std::string_view::npos));
        feature_->SetField(field, text_.c_str());
      } else if (kGisColumns[i].type == GisFieldType::Integer) {
        feature_->SetField(field, int(cells[i].number));
      } else {
        feature_->SetField(field, cells[i].number);
      }
    }
    double x = row.head.longitude, y = row.head.latitude;
    if (row.head.Has(kHasPlace) && (!transform_ || transform_->Transform(1, &x, &y))) {
      if (OGRGeometry* point = feature_->GetGeometryRef()) {  // the last row's, moved
        point->toPoint()->setX(x);
        point->toPoint()->setY(y);
      } else {
        feature_->SetGeometryDirectly(new OGRPoint(x, y));
      }
    } else {
      feature_->SetGeometryDirectly(nullptr);
    }
    feature_->SetFID(OGRNullFID);
    if (layer_->CreateFeature(feature_) != OGRERR_NONE) return Fail("błąd zapisu obiektu");
    if (transaction_ && ++rowsInTransaction_ == kRowsPerTransaction) {
      rowsInTransaction_ = 0;
      if (layer_->CommitTransaction() != OGRERR_NONE || layer_->StartTransaction() != OGRERR_NONE)
        Fail("błąd zapisu warstwy");
    }
  }

  const Format& format_;
  std::string layerName_;
  OGRSpatialReference crs_;
  std::unique_ptr<OGRCoordinateTransformation> transform_;
  GivenFiles files_;
  GDALDataset* dataset_ = nullptr;
  OGRLayer* layer_ = nullptr;
  OGRFeature* feature_ = nullptr;  // reused for every row of the layer
  std::array<int, kGisColumns.size()> fields_{};
  std::string text_;
  bool transaction_ = false;
  std::size_t rowsInTransaction_ = 0;
  ColumnWidths widths_;
  std::string kept_;  // the rows of a format with fixed widths
  bool failed_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<VectorWriter> OpenVectorLayers(std::string_view extension, int epsg, std::string layerName,
                                               std::vector<WriterFile> files,
                                               const std::filesystem::path& scratchFolder,
                                               std::string& error) {
  const Format* format = FindFormat(extension);
  if (!format) {
    error = "nieznany format: " + std::string(extension);
    return nullptr;
  }
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);  // the program tells the user; GDAL's warnings are its own
  // A new file needs no flush to the disk at every step nor a journal: the
  // program makes it durable before it takes its name, and a file left
  // unfinished is dropped whole. Nothing is written but the files given.
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  CPLSetConfigOption("OGR_SQLITE_SYNCHRONOUS", "OFF");
  CPLSetConfigOption("OGR_SQLITE_JOURNAL", "OFF");
  // A GeoPackage of a million points rereads its pages from the disk with
  // SQLite's small default cache: 10 s of system time, gone with 64 MB.
  CPLSetConfigOption("OGR_SQLITE_CACHE", "64");
  auto writer = std::make_unique<GdalVectorWriter>(*format, std::move(layerName), files, scratchFolder);
  if (!writer->Open(epsg, error)) return nullptr;
  return writer;
}

}  // namespace ortava::batch::gis
