// The outputs for GIS software as GIS software reads them: every --gis format
// read back through GDAL's own API, the reprojection against PROJ's cs2cs,
// and the exported model through gdallocationinfo and cct.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteFile;

// There is a single text field because Shell joins both streams, so messages can be looked for
// without knowing which stream they went to.
struct Outcome {
  int status = -1;
  std::string out;
};

// Runs a shell command line in which "BATCH" stands for the program; its
// standard output and error together.
Outcome Shell(std::string command) {
  // Each "BATCH" gives way to the quoted path of the program. That path must not contain the word
  // itself, or the search would find it again without end.
  for (std::size_t at; (at = command.find("BATCH")) != std::string::npos;) {
    command.replace(at, 5, "'" BATCH_PROGRAM "'");
  }
  Outcome outcome;
  // The braces make the redirection cover the whole command line, so errors from the first part of
  // a pipeline are caught as well.
  FILE* pipe = ::popen(("{ " + command + " ; } 2>&1").c_str(), "r");
  char buffer[4096];
  // The pipe is read to its end before pclose; a program with much output would otherwise block on
  // a full pipe.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Cuts the last character of each line, the CR left once getline has taken the LF. It relies on
// the default CR LF ends and on lines that are not empty.
std::vector<std::string> ResultLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream text(ReadFile(file));
  for (std::string line; std::getline(text, line);) lines.push_back(line.substr(0, line.size() - 1));
  return lines;
}

// The value of a result line: the seventh field after the name.
std::string ValueOf(const std::string& line) {
  // The name fills the first 16 characters, aligned to the right and possibly with blanks inside,
  // so it is cut off by width. Then come three numbers of latitude, three of longitude and the
  // value: 51 32 19.85593 19 36 3.24319 34.482 gives 34.482.
  std::istringstream fields(line.substr(16));
  std::string field;
  for (int i = 0; i < 7; ++i) fields >> field;
  return field;
}

// A test value in units of 0.00001 m that changes with row and column by different steps, so
// swapped or shifted indices show. Node (200, 700) is 2800000 + 202600 + 277900 + 3 = 3280503, or
// 32.80503 m; its neighbour in column 701 is 3280922.
std::int32_t Node(int row, int column) { return 2800000 + row * 1013 + column * 397 + (row * column) % 89; }

// One feature as GDAL reads it: its fields as text, by name, and its point.
struct Feature {
  std::map<std::string, std::string> fields;
  std::map<std::string, OGRFieldType> types;
  // False for a feature without a geometry and for one whose geometry is empty; x and y then mean
  // nothing.
  bool located = false;
  // x is the longitude or easting and y the latitude or northing, whatever axis order the
  // coordinate system itself declares.
  double x = 0, y = 0;
};
// `geometries` and `authorities` have one entry for each layer, while `features` runs through all
// layers one after the other.
struct Layers {
  int count = 0;
  std::vector<OGRwkbGeometryType> geometries;
  std::vector<std::string> authorities;  // "EPSG:4258" of each layer
  std::vector<Feature> features;
};

Layers ReadBack(const fs::path& file) {
  // Registering the drivers again on later calls does no harm.
  GDALAllRegister();
  Layers layers;
  GDALDataset* dataset = GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY);
  if (!dataset) {
    // The failure is recorded and an empty result returned, so callers have to check a count
    // before they index into it.
    ADD_FAILURE() << "GDAL cannot open " << file;
    return layers;
  }
  layers.count = dataset->GetLayerCount();
  for (OGRLayer* layer : dataset->GetLayers()) {
    // Flattening drops the marks for Z and M, so a point with a height still counts as a point.
    layers.geometries.push_back(wkbFlatten(layer->GetGeomType()));
    const OGRSpatialReference* crs = layer->GetSpatialRef();
    OGRSpatialReference identified;
    // The layer owns its coordinate system and hands it out as const, while identifying it changes
    // the object, hence the copy. Identification matters for formats that store a definition
    // without its EPSG code. What stays unknown is noted as "?".
    if (crs) identified = *crs;
    if (crs) identified.AutoIdentifyEPSG();
    const char* code = crs ? identified.GetAuthorityCode(nullptr) : nullptr;
    layers.authorities.push_back(code ? std::string("EPSG:") + code : "?");
    for (const auto& feature : *layer) {
      Feature read;
      for (int i = 0; i < feature->GetFieldCount(); ++i) {
        const OGRFieldDefn* field = feature->GetFieldDefnRef(i);
        read.fields[field->GetNameRef()] =
            feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "";
        read.types[field->GetNameRef()] = field->GetType();
      }
      // The conversion to a point below expects point geometries, as the layers read here have.
      if (const OGRGeometry* geometry = feature->GetGeometryRef(); geometry && !geometry->IsEmpty()) {
        read.located = true;
        read.x = geometry->toPoint()->getX();
        read.y = geometry->toPoint()->getY();
      }
      layers.features.push_back(read);
    }
  }
  // Closing the dataset frees its layers and features, so everything needed has been copied into
  // `layers` by now.
  GDALClose(dataset);
  return layers;
}

class GisOutputs : public ::testing::Test {
 protected:
  // The two inputs hold five records. A104 lacks its last number and is faulty. In Far the decimal
  // commas part the numbers, so that 85593 is read as the degrees of longitude. The letter d is
  // written \x64 in the first name, in line with the escapes around it.
  void SetUp() override {
    test_support::WriteModelFile(folder / "tellumap_2008Z.bin", Node);
    WriteFile(folder / "bl", "A100 51 32 19.85593 19 36 3.24319\nA104 51 33 16.39394 19 36\n");
    WriteFile(folder / "blh_e",
              "\xA3\xF3\x64\x9F 52 13 4.5 21 0 1.25 180.5\nWilno 54 41 13 25 16 47 152.4\n"
              "Far 51 32 19,85593 19 36 3,24319 180\n");
  }
  // Runs both tasks on the fixture's folder. When the outputs succeed the expected status is 5,
  // not 0, because of the records that can't be computed.
  Outcome Batch(const std::string& options) {
    return Shell("BATCH --frame 1 --tasks 1,2 " + options + " " + Quoted(folder.path()));
  }
  TemporaryFolder folder;
};

// The same records in every format: the geometry type, the coordinate
// system, the count, the types, a Polish name with its height and value, and
// a long name whole beside the 16 bytes that its result line holds.
TEST_F(GisOutputs, EveryFormatHoldsTheRecordsOfTheResultLines) {
  const std::string kopiec =
      "Kopiec_Ko\xC5\x9B"
      "cius\xC3\xB3_10";  // Kopiec_Kościusó_10, ó at bytes 16 and 17
  WriteFile(folder / "blh_e", ReadFile(folder / "blh_e") + kopiec + " 52 13 4.5 21 0 1.25 180.5\n");
  const struct {
    const char* file;
    int layers;
    const char* crs;
    const char* normalHeight;  // its name there
  } formats[] = {
      {"p.gpkg", 2, "EPSG:4258", "normal_height"},    {"p.shp", 1, "EPSG:4258", "normal_hgt"},
      {"p.fgb", 1, "EPSG:4258", "normal_height"},     {"p.kml", 2, "EPSG:4326", "normal_height"},
      {"p.geojson", 1, "EPSG:4326", "normal_height"}, {"p.csv", 1, "EPSG:4258", "normal_height"},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.file);
    Outcome run = Batch("--gis " + Quoted(folder / format.file));
    ASSERT_EQ(run.status, 5) << run.out;
    EXPECT_EQ(run.out.find("***"), std::string::npos) << run.out;  // GDAL says nothing of its own
    const std::vector<std::string> blhn = ResultLines(folder / "blh_n.1");
    Layers read = ReadBack(folder / format.file);
    EXPECT_EQ(read.count, format.layers);
    for (std::size_t i = 0; i < read.geometries.size(); ++i) {
      if (std::string(format.file) != "p.kml") {
        EXPECT_EQ(read.geometries[i], wkbPoint);
      }
      EXPECT_EQ(read.authorities[i], format.crs);
    }
    // FlatGeobuf, as GDAL 3.6 writes it, has no features without a geometry.
    const bool placesOnly = std::string(format.file) == "p.fgb";
    ASSERT_EQ(read.features.size(), ResultLines(folder / "bln").size() + blhn.size() - (placesOnly ? 2 : 0));
    std::map<std::string, const Feature*> byName;
    for (const Feature& feature : read.features) {
      const auto name = feature.fields.count("name") ? feature.fields.at("name") : feature.fields.at("Name");
      byName[name + "/" + feature.fields.at("task")] = &feature;
    }
    ASSERT_EQ(byName.count("Łódź/2"), 1u);
    const Feature& lodz = *byName["Łódź/2"];
    EXPECT_EQ(lodz.types.at("task"), OFTInteger);
    EXPECT_EQ(lodz.types.at("height"), OFTReal);
    EXPECT_EQ(lodz.types.at("status"), OFTString);
    EXPECT_EQ(std::stod(lodz.fields.at("height")), 180.5);
    EXPECT_EQ(std::stod(lodz.fields.at(format.normalHeight)), std::stod(ValueOf(blhn[0])));
    EXPECT_EQ(lodz.fields.at("status"), "ok");
    EXPECT_TRUE(lodz.located);
    EXPECT_NEAR(lodz.x, 21.000347222, 1e-7);
    EXPECT_NEAR(lodz.y, 52.217916667, 1e-7);
    EXPECT_TRUE(byName.at("Wilno/2")->located);
    ASSERT_EQ(byName.count(kopiec + "/2"), 1u);
    EXPECT_EQ(byName.at(kopiec + "/2")->fields.at("name16"),
              "Kopiec_Ko\xC5\x9B"
              "cius\xEF\xBF\xBD");
    EXPECT_EQ(lodz.fields.at("name16"), "Łódź");
    if (placesOnly) continue;
    // A faulty record keeps its name and has no place; L = 85593° has none either.
    EXPECT_EQ(byName.at("A104/1")->fields.at("status"), "faulty");
    EXPECT_FALSE(byName.at("A104/1")->located);
    EXPECT_EQ(byName.at("Far/2")->fields.at("status"), "outside");
    EXPECT_FALSE(byName.at("Far/2")->located);
  }
  // A Shapefile declares its encoding, so that the Polish letters survive.
  EXPECT_EQ(ReadFile(folder / "p.cpg"), "UTF-8");
}

// A CSV or GeoJSON --gis file is the file that --csv or --geojson writes,
// companions and all.
TEST_F(GisOutputs, CsvAndGeoJsonAreTheProgramsOwnFiles) {
  WriteFile(folder / "bl", "=HYPERLINK(1) 51 32 19.85593 19 36 3.24319\n-2+3 51 33 16.39394 19 36\n");
  ASSERT_EQ(
      Batch("--csv " + Quoted(folder / "own.csv") + " --geojson " + Quoted(folder / "own.geojson")).status,
      5);
  for (const char* format : {"csv", "geojson"}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(Batch("--gis " + Quoted(folder / (std::string("gis.") + format))).status, 5);
    EXPECT_EQ(ReadFile(folder / (std::string("gis.") + format)),
              ReadFile(folder / (std::string("own.") + format)));
  }
  for (const char* companion : {"csvt", "prj"}) {
    EXPECT_EQ(ReadFile(folder / (std::string("gis.") + companion)),
              ReadFile(folder / (std::string("own.") + companion)));
  }
  EXPECT_NE(ReadFile(folder / "gis.csv").find("\"'=HYPERLINK(1)\""), std::string::npos);
}

// Every numeric column is numeric whether its task ran or not (here task 3
// did not), in every format that declares its columns' types; each layer
// of one is named after its file. GeoJSON declares none: a reader guesses
// a type from the values, and one that saw only nulls takes text.
TEST_F(GisOutputs, NumericColumnsAreNumericAndLayersNamedAfterTheirFiles) {
  const struct {
    const char* file;
    const char* layer;  // of a format without a layer per task
    const char* ellipsoidalHeight;
  } formats[] = {
      {"a.gpkg", nullptr, "ellipsoidal_height"}, {"b.shp", "b", "ellips_hgt"},
      {"c.fgb", "c", "ellipsoidal_height"},      {"d.kml", nullptr, "ellipsoidal_height"},
      {"e.csv", "e", "ellipsoidal_height"},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.file);
    ASSERT_EQ(Batch("--gis " + Quoted(folder / format.file)).status, 5);
    GDALAllRegister();
    GDALDataset* dataset =
        GDALDataset::Open((folder / format.file).c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY);
    ASSERT_NE(dataset, nullptr);
    for (OGRLayer* layer : dataset->GetLayers()) {
      EXPECT_EQ(std::string(layer->GetName()).substr(0, 8), format.layer ? format.layer : "zadanie_");
      const OGRFeatureDefn* definition = layer->GetLayerDefn();
      const int field = definition->GetFieldIndex(format.ellipsoidalHeight);
      ASSERT_GE(field, 0);
      EXPECT_EQ(definition->GetFieldDefn(field)->GetType(), OFTReal);
    }
    GDALClose(dataset);
  }
}

// A Shapefile's fields are as wide as their contents.
TEST_F(GisOutputs, ShapefileFieldsAreSizedToTheirContents) {
  std::string points;
  for (int i = 0; i < 1000; ++i) points += "P" + std::to_string(i) + " 51 32 19.85593 19 36 3.24319\n";
  WriteFile(folder / "bl", points);
  ASSERT_EQ(Batch("--gis " + Quoted(folder / "p.shp")).status, 5);
  const std::string dbf = ReadFile(folder / "p.dbf");
  ASSERT_GT(dbf.size(), 12u);
  const auto recordBytes = std::size_t(static_cast<unsigned char>(dbf[10])) |
                           std::size_t(static_cast<unsigned char>(dbf[11])) << 8;
  EXPECT_LE(recordBytes, 150u);
  EXPECT_GE(dbf.size(), 1000 * recordBytes);
  const Layers read = ReadBack(folder / "p.shp");
  ASSERT_EQ(read.features.size(), 1000u + 3u);
  EXPECT_EQ(read.features[999].fields.at("name"), "P999");
  EXPECT_EQ(read.features[999].fields.at("latitude"), "51.538848869");
  EXPECT_EQ(read.features[999].fields.at("coords"), "51 32 19.85593 19 36 3.24319");
}

// GDAL writes into the files that the run reserved in the destination's
// folder, never a scratch copy: a run ended by any signal while it writes
// leaves nothing in TMPDIR or in the folder, and the old file whole.
TEST_F(GisOutputs, KilledRunLeavesNoScratchNorPartOfAFile) {
  std::string points;
  for (int i = 0; i < 100000; ++i) points += "P" + std::to_string(i) + " 51 32 19.85593 19 36 3.24319\n";
  WriteFile(folder / "bl", points);
  TemporaryFolder scratch;
  // A FlatGeobuf's features wait for their sorting in a scratch file of GDAL's own.
  const struct {
    const char *signal, *file;
  } cases[] = {
      {"INT", "p.gpkg"}, {"TERM", "p.gpkg"}, {"HUP", "p.gpkg"}, {"KILL", "p.gpkg"}, {"KILL", "p.fgb"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " " + c.file);
    WriteFile(folder / c.file, "old");
    // The input stays open: the run is still writing when the signal comes.
    // A shell starts a job in the background with SIGINT ignored; env gives it back.
    Outcome run =
        Shell("cd " + Quoted(folder.path()) + "; { cat bl; sleep 1.5; } | TMPDIR=" + Quoted(scratch.path()) +
              " env --default-signal=INT BATCH --frame 1 --task 1 --input - --output o --gis " + c.file +
              " . & pid=$!; sleep 0.5; kill -" + c.signal + " $pid; wait $pid; echo \"status $?\"");
    EXPECT_EQ(run.out.find("status 0"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bl", "blh_e", c.file, "tellumap_2008Z.bin"}));
    EXPECT_TRUE(ReadFile(folder / c.file) == "old");
    fs::remove(folder / c.file);
  }
}

// A write of a GDAL format that fails (here beyond the file-size limit,
// which the results stay within) is told with its reason, even where GDAL
// would not tell it, and the old file stays.
TEST_F(GisOutputs, FailedWriteOfAGdalFileIsToldAndTheOldFileStays) {
  std::string points;
  for (int i = 0; i < 10000; ++i) points += "P" + std::to_string(i) + " 51 32 19.85593 19 36 3.24319\n";
  WriteFile(folder / "bl", points);
  for (const char* file : {"p.kml", "p.shp", "p.gpkg"}) {
    SCOPED_TRACE(file);
    WriteFile(folder / file, "old");
    Outcome run = Shell("ulimit -f 1500; BATCH --frame 1 --tasks 1 --gis " + Quoted(folder / file) + " " +
                        Quoted(folder.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("*** Nie można utworzyć pliku: " + (folder / file).string() + " (błąd zapisu: "),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(ReadFile(folder / file) == "old");          // not a part of a new one
    EXPECT_EQ(ResultLines(folder / "bln").size(), 10000u);  // the results were within the limit
  }
}

// The further outputs hold the rows of every task that ran: when a task's
// result fails part-way, none of them is put in place, and the old files,
// companions included, stay byte for byte as they were.
TEST_F(GisOutputs, ATaskCutShortLeavesEveryOldFurtherOutput) {
  const std::vector<std::string> names{"t.csv", "t.csvt", "t.prj", "t.geojson", "p.gpkg", "m.png"};
  const std::string outputs = " --csv " + Quoted(folder / "t.csv") + " --geojson " +
                              Quoted(folder / "t.geojson") + " --gis " + Quoted(folder / "p.gpkg") +
                              " --map " + Quoted(folder / "m.png");
  std::string kept = "*** Nie zastąpiono plików: ";
  for (const std::string& name : names) kept += (name == names[0] ? "" : ", ") + (folder / name).string();
  kept += " (zadanie 1 przerwane; poprzednie pliki pozostają bez zmian)";
  struct Case {
    const char* what;
    std::string command;
    bool fullResult;      // task 1's result a link to a full device
    std::string message;  // "" when the new files are put in place
  };
  const Case cases[] = {
      {"a result on a full device, beside a task that completes",
       "BATCH --frame 1 --tasks 1,2" + outputs + " " + Quoted(folder.path()), true, kept},
      {"a stream whose standard output is a full device",
       "BATCH --frame 1 --task 1 --input " + Quoted(folder / "bl") + " --output -" + outputs + " " +
           Quoted(folder.path()) + " >/dev/full",
       false, kept},
      {"every task completed", "BATCH --frame 1 --tasks 1,2" + outputs + " " + Quoted(folder.path()), false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder / "bln");
    if (c.fullResult) fs::create_symlink("/dev/full", folder / "bln");
    for (const std::string& name : names) WriteFile(folder / name, "old " + name);
    Outcome run = Shell(c.command);
    const bool keptOld = !c.message.empty();
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("*** Nie zastąpiono") != std::string::npos, keptOld) << run.out;
    EXPECT_EQ(run.status, keptOld ? 1 : 5) << run.out;  // 5: the faulty record of blh_e
    for (const std::string& name : names)
      EXPECT_EQ(ReadFile(folder / name) == "old " + name, keptOld) << name;
  }
  fs::remove(folder / "bln");
}

// Each point in PL-1992 and PL-2000 zone 7 where cs2cs puts it.
TEST_F(GisOutputs, PointsAreReprojectedAsProjDoes) {
  for (const char* crs : {"EPSG:2180", "EPSG:2178"}) {
    SCOPED_TRACE(crs);
    // The second pass writes over the p.gpkg of the first, so replacing an existing output is
    // covered too.
    Outcome run = Batch(std::string("--gis-crs ") + crs + " --gis " + Quoted(folder / "p.gpkg"));
    ASSERT_EQ(run.status, 5) << run.out;
    Layers read = ReadBack(folder / "p.gpkg");
    ASSERT_FALSE(read.authorities.empty());
    EXPECT_EQ(read.authorities[0], crs);
    for (const Feature& feature : read.features) {
      if (!feature.located) continue;
      // The fields latitude and longitude stay in degrees whatever the geometry is turned into,
      // which gives cs2cs its input. EPSG:4258 has latitude first, and both target systems give
      // northing before easting.
      Outcome projected = Shell("echo '" + feature.fields.at("latitude") + " " +
                                feature.fields.at("longitude") + "' | cs2cs -d 4 EPSG:4258 " + crs);
      double northing = 0, easting = 0;
      std::istringstream(projected.out) >> northing >> easting;
      // GDAL hands out x as easting, so the pair is compared crosswise, to within a millimetre.
      EXPECT_NEAR(feature.x, easting, 0.001) << projected.out;
      EXPECT_NEAR(feature.y, northing, 0.001) << projected.out;
    }
  }
}

TEST_F(GisOutputs, RefusalsAndUsageErrors) {
  const struct {
    std::string options;
    int status;
    std::string message;
  } cases[] = {
      {"--gis " + Quoted(folder / "tellumap_2008Z.gpkg") + " --model " +
           Quoted(folder / "tellumap_2008Z.gpkg"),
       3, "*** Brak pliku"},
      {"--gis " + Quoted(folder / "bl.csv") + " --csv " + Quoted(folder / "bl.csv"), 2,
       "opcje --csv i --gis nazywają ten sam plik"},
      {"--gis " + Quoted(folder / "p.txt"), 2,
       "nieznany format pliku --gis: " + (folder / "p.txt").string() +
           " (dozwolone .gpkg, .shp, .fgb, .kml, .geojson, .csv)"},
      {"--map p.jpg", 2, "nieznany format pliku --map: p.jpg (dozwolone .png, .svg, .pdf)"},
      {"--gis-crs EPSG:2180", 2, "opcja --gis-crs wymaga opcji --gis"},
      {"--gis p.kml --gis-crs EPSG:2180", 2, "ma zawsze współrzędne WGS 84"},
      {"--gis p.csv --gis-crs EPSG:2180", 2, "plik --gis w formacie .csv ma zawsze B i L w ETRS89"},
      {"--gis p.gpkg --gis-crs 2180", 2, "błędny układ współrzędnych: 2180"},
      {"--gis " + Quoted(folder / "brak" / "p.gpkg"), 1,
       "*** Nie można utworzyć pliku: " + (folder / "brak" / "p.gpkg").string()},
      // GDAL's reason names the user's file, never the name GDAL was given.
      {"--gis " + Quoted(folder / "full.gpkg"), 1,
       "*** Nie można utworzyć pliku: " + (folder / "full.gpkg").string() + " (sqlite3_open(" +
           (folder / "full.gpkg").string() + ") failed"},
  };
  fs::create_symlink("/dev/full", folder / "full.gpkg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Outcome run = Batch(c.options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("/vsiortava"), std::string::npos) << run.out;
  }
  fs::remove(folder / "full.gpkg");
  EXPECT_FALSE(fs::exists(folder / "p.gpkg"));
  // A coordinate system that cannot take the points is refused before any
  // file is read: no result takes the place of an old one.
  WriteFile(folder / "bln", "old");
  const struct {
    const char* crs;
    std::string reason;
  } crsCases[] = {
      {"EPSG:999999", "(PROJ: "},                                // PROJ's own reason follows
      {"EPSG:4978", "(to nie jest dwuwymiarowy układ poziomy"},  // geocentric
      {"EPSG:4937", "(to nie jest dwuwymiarowy układ poziomy"},  // ETRS89 with heights
      {"EPSG:5621", "(to nie jest dwuwymiarowy układ poziomy"},  // a vertical one
  };
  for (const auto& c : crsCases) {
    SCOPED_TRACE(c.crs);
    Outcome run = Batch("--gis " + Quoted(folder / "p.gpkg") + " --gis-crs " + c.crs);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(std::string("tellumap_2008Z-batch: układ współrzędnych ") + c.crs +
                           " nie nadaje się do pliku --gis " + c.reason),
              std::string::npos)
        << run.out;
  }
  EXPECT_EQ(ReadFile(folder / "bln"), "old");
  fs::remove(folder / "bln");
  // A Shapefile's companion that is an input of the run: nothing is written.
  fs::rename(folder / "bl", folder / "punkty.dbf");
  WriteFile(folder / "bl", "A100 51 32 19.85593 19 36 3.24319\n");
  fs::remove(folder / "punkty.dbf");
  fs::create_symlink(folder / "bl", folder / "punkty.dbf");
  Outcome clash = Batch("--gis " + Quoted(folder / "punkty.shp"));
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.out.find("*** Plik jest zarazem plikiem danych: " + (folder / "punkty.dbf").string()),
            std::string::npos)
      << clash.out;
  EXPECT_FALSE(fs::exists(folder / "punkty.shp"));
  EXPECT_EQ(ReadFile(folder / "bl"), "A100 51 32 19.85593 19 36 3.24319\n");
}

// A program without its GIS module beside it still runs the tasks, and tells
// why no --gis file was written.
TEST_F(GisOutputs, MissingModuleIsAFaultThatNamesIt) {
  TemporaryFolder programs;
  // Only the program is copied, so its new folder has no GIS module in it.
  fs::copy_file(BATCH_PROGRAM, programs / "tellumap_2008Z-batch");
  // Sets the owner's right to execute outright, so the copy can be started whatever rights it came
  // with.
  fs::permissions(programs / "tellumap_2008Z-batch", fs::perms::owner_all);
  Outcome run = Shell(Quoted(programs / "tellumap_2008Z-batch") + " --frame 1 --tasks 1 --gis " +
                      Quoted(folder / "p.gpkg") + " " + Quoted(folder.path()));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.out.find("*** Nie można wczytać modułu GIS: " + (programs / "libortava_gis.so").string() + " ("),
      std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(folder / "p.gpkg"));
  // One line for each of the two records of `bl`: task 1 was completed despite the fault.
  EXPECT_EQ(ResultLines(folder / "bln").size(), 2u);
}

// The exported model's values at its nodes, and its pixels centred on them.
TEST_F(GisOutputs, ExportedModelHoldsTheNodesWherePixelCentresLie) {
  for (const char* file : {"m.tif", "m.vrt", "m.gtx"}) {
    SCOPED_TRACE(file);
    // The export needs neither a frame nor a task; the folder serves to find the model.
    Outcome run = Shell("BATCH --export-model " + Quoted(folder / file) + " " + Quoted(folder.path()));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    // The model starts at 48° N, 13° E and steps by 0.01°, so 50° and 20° are row 200 and column
    // 700, and 56° and 25° the last node. The last two points lie off the nodes: 20.006 falls at
    // column 700.6 and must give 701, while 20.004 gives 700.
    const struct {
      const char *longitude, *latitude;
      int row, column;
    } points[] = {
        {"13", "48", 0, 0},
        {"20", "50", 200, 700},
        {"25", "56", 800, 1200},
        {"20.004", "50.004", 200, 700},
        {"20.006", "49.996", 200, 701},  // nearer to a node than to any other
    };
    for (const auto& p : points) {
      Outcome value = Shell("gdallocationinfo -valonly -wgs84 " + Quoted(folder / file) + " " + p.longitude +
                            " " + p.latitude);
      // The VRT yields the model's whole numbers, in units of 0.00001 m; the other two formats
      // hold metres.
      const double metres = std::stod(value.out) * (std::string(file) == "m.vrt" ? 0.00001 : 1);
      // GTX stores float32. The values here lie between 28 and 41 m, where neighbouring floats are
      // up to 3.8e-6 apart, so rounding costs at most about 1.9e-6.
      EXPECT_NEAR(metres, Node(p.row, p.column) / 100000.0, std::string(file) == "m.gtx" ? 2e-6 : 1e-12)
          << p.longitude << " " << p.latitude << ": " << value.out;
    }
  }
  Outcome info = Shell("gdalinfo " + Quoted(folder / "m.tif"));
  EXPECT_NE(info.out.find("ID[\"EPSG\",4258]]"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("AREA_OR_POINT=Point"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Type=Float64"), std::string::npos) << info.out;
}

// With --frame the exported model holds N' of that frame at every node, as
// task 1 computes it there (1,000 random nodes, all three frames), and each
// file says which frame it is in; without it, the grid as stored.
TEST_F(GisOutputs, ExportedModelInAFrameIsTaskOnesValueAtEveryNode) {
  std::mt19937 random(30);
  std::string points, places;
  for (int i = 0; i < 1000; ++i) {
    const int row = int(random() % 801), column = int(random() % 1201);
    const int north = 36 * row, east = 36 * column;  // arc-seconds beyond 48°N and 13°E
    points += "P" + std::to_string(i) + " " + std::to_string(48 + north / 3600) + " " +
              std::to_string(north % 3600 / 60) + " " + std::to_string(north % 60) + " " +
              std::to_string(13 + east / 3600) + " " + std::to_string(east % 3600 / 60) + " " +
              std::to_string(east % 60) + "\n";
    places += std::to_string(13 + column / 100.0) + " " + std::to_string(48 + row / 100.0) + "\n";
  }
  WriteFile(folder / "nodes", points);
  WriteFile(folder / "places", places);
  for (const char* frame : {"1", "2", "3"}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(Shell("BATCH --export-model " + Quoted(folder / "m.tif") + " --frame " + frame + " " +
                    Quoted(folder.path()))
                  .status,
              0);
    ASSERT_EQ(Shell("BATCH --frame " + std::string(frame) + " --task 1 --input " + Quoted(folder / "nodes") +
                    " --output " + Quoted(folder / "task1") + " " + Quoted(folder.path()))
                  .status,
              0);
    Outcome raster = Shell("gdallocationinfo -valonly -wgs84 " + Quoted(folder / "m.tif") + " <" +
                           Quoted(folder / "places"));
    std::istringstream values(raster.out);
    const std::vector<std::string> lines = ResultLines(folder / "task1");
    ASSERT_EQ(lines.size(), 1000u);
    for (const std::string& line : lines) {
      double value = 0;
      values >> value;
      const double printed = std::stod(line.substr(47, 7));
      EXPECT_NEAR(value, printed, 0.0005 + 1e-9) << line;
    }
    Outcome info = Shell("gdalinfo " + Quoted(folder / "m.tif"));
    const std::string label = frame == std::string("1")   ? "ETRF-89(PL)"
                              : frame == std::string("2") ? "ETRF-2005 ep.2008.13"
                                                          : "ETRF-2000 ep.2011";
    EXPECT_NE(info.out.find("FRAME=" + label + "\n"), std::string::npos) << info.out;
  }
  // The frame of a GTX lies beside it; a VRT reads the stored grid and takes no other frame.
  ASSERT_EQ(
      Shell("BATCH --export-model " + Quoted(folder / "m.gtx") + " -f 2 " + Quoted(folder.path())).status, 0);
  EXPECT_NE(Shell("gdalinfo " + Quoted(folder / "m.gtx")).out.find("FRAME=ETRF-2005 ep.2008.13"),
            std::string::npos);
  Outcome vrt = Shell("BATCH --export-model " + Quoted(folder / "m.vrt") + " -f 1 " + Quoted(folder.path()));
  EXPECT_EQ(vrt.status, 2);
  EXPECT_FALSE(fs::exists(folder / "m.vrt"));
  ASSERT_EQ(Shell("BATCH --export-model " + Quoted(folder / "m.vrt") + " " + Quoted(folder.path())).status,
            0);
  EXPECT_NE(ReadFile(folder / "m.vrt").find("<MDI key=\"FRAME\">ETRF-2000 ep.2011</MDI>"), std::string::npos);
}

// PROJ's vertical grid shift with the exported GTX gives the program's N
// between the nodes too, to within float32.
TEST_F(GisOutputs, CctWithTheExportedGridGivesTheProgramsN) {
  ASSERT_EQ(Shell("BATCH --export-model " + Quoted(folder / "m.gtx") + " " + Quoted(folder.path())).status,
            0);
  // The same places twice: degrees, minutes and seconds for the program, decimal longitude and
  // latitude for cct. For example, 48° 0' 36" is 48.01 and 13° 0' 18" is 13.005. The last two lie
  // near opposite corners of the model.
  const struct {
    const char* record;
    const char* lonlat;
  } points[] = {
      {"P 51 32 19.85593 19 36 3.24319", "19.600900886111 51.538848869444"},
      {"P 48 0 36 13 0 18", "13.005 48.01"},
      {"P 55 59 24 24 59 24", "24.99 55.99"},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.record);
    Outcome explained = Shell("BATCH --frame 3 --task 1 --explain --point '" + std::string(p.record) + "' " +
                              Quoted(folder.path()));
    const std::size_t at = explained.out.find("wynik: N' = ");
    ASSERT_NE(at, std::string::npos) << explained.out;
    // The text searched for is 12 characters long, so the number starts right behind it; stod
    // stops where the number ends.
    const double programN = std::stod(explained.out.substr(at + 12));
    // The input height is 0 and the multiplier 1, so the third number that comes back is the
    // grid's value itself.
    Outcome shifted = Shell("echo '" + std::string(p.lonlat) + " 0 0' | cct -d 6 +proj=vgridshift +grids=" +
                            (folder / "m.gtx").string() + " +multiplier=1");
    double longitude = 0, latitude = 0, N = 0;
    std::istringstream(shifted.out) >> longitude >> latitude >> N;
    EXPECT_NEAR(N, programN, 0.0006) << shifted.out;
  }
}

TEST_F(GisOutputs, ExportRefusesTheModelAndUnknownFormats) {
  const std::string model = ReadFile(folder / "tellumap_2008Z.bin");
  fs::create_symlink(folder / "tellumap_2008Z.bin", folder / "m.tif");
  Outcome clash = Shell("BATCH --export-model " + Quoted(folder / "m.tif") + " " + Quoted(folder.path()));
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.out.find("*** Plik jest zarazem plikiem modelu: " + (folder / "m.tif").string()),
            std::string::npos)
      << clash.out;
  EXPECT_EQ(ReadFile(folder / "tellumap_2008Z.bin"), model);
  Outcome unknown = Shell("BATCH --export-model m.png");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(
      unknown.out.find("nieznany format pliku --export-model: m.png (dozwolone .tif, .tiff, .gtx, .vrt)"),
      std::string::npos)
      << unknown.out;
  Outcome combined = Shell("BATCH --export-model m.tif --csv c.csv");
  EXPECT_EQ(combined.status, 2);
  Outcome missing = Shell("BATCH --export-model m.tif " + Quoted(folder / "brak"));
  EXPECT_EQ(missing.status, 2);
}

// The pixels of a PNG that have exactly the colour `rgb`, left of `rightEdge`
// (a fraction of the width): how many, and how far apart across.
struct Pixels {
  std::size_t count = 0;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int width = 0, height = 0;
};
Pixels PixelsOf(const fs::path& png, unsigned rgb, double rightEdge = 1) {
  GDALAllRegister();
  Pixels pixels;
  GDALDataset* picture = GDALDataset::Open(png.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
  if (!picture) {
    ADD_FAILURE() << "GDAL cannot open " << png;
    return pixels;
  }
  const int width = pixels.width = picture->GetRasterXSize();
  const int height = pixels.height = picture->GetRasterYSize();
  std::vector<std::vector<unsigned char>> bands(
      3, std::vector<unsigned char>(std::size_t(width) * std::size_t(height)));
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(picture->GetRasterBand(b + 1)->RasterIO(
                  GF_Read, 0, 0, width, height, bands[std::size_t(b)].data(), width, height, GDT_Byte, 0, 0),
              CE_None);
  }
  GDALClose(picture);
  for (std::size_t i = 0; i < bands[0].size(); ++i) {
    const int x = int(i % std::size_t(width));
    if (x >= rightEdge * width) continue;
    if ((unsigned(bands[0][i]) << 16 | unsigned(bands[1][i]) << 8 | bands[2][i]) != rgb) continue;
    ++pixels.count;
    pixels.left = std::min(pixels.left, x);
    pixels.right = std::max(pixels.right, x);
    pixels.top = std::min(pixels.top, int(i / std::size_t(width)));
    pixels.bottom = std::max(pixels.bottom, int(i / std::size_t(width)));
  }
  return pixels;
}

constexpr unsigned kComputed = 0xD7191C, kOutside = 0xFF7F00, kFaulty = 0xE7298A;
constexpr double kMapEdge = 0.72;  // of the page's width: the legend lies beyond

// The map of the demonstration job: its extent is the job's points with a
// margin (Wilno, outside the model's area, falls beyond it and is noted), a
// faulty record's ring is drawn above the computed point at its place, the
// legend counts each task's points; the whole model's area on request.
TEST_F(GisOutputs, MapShowsTheJobWithItsPointsAboveTheModel) {
  for (const char* name : {"bl", "blh_e", "blh_n"})
    fs::copy_file(fs::path(DEMO_FOLDER) / name, folder / name, fs::copy_options::overwrite_existing);
  Outcome run = Shell("BATCH --frame 1 --map " + Quoted(folder / "mapa.png") + " " + Quoted(folder.path()));
  ASSERT_EQ(run.status, 5) << run.out;
  const Pixels computed = PixelsOf(folder / "mapa.png", kComputed, kMapEdge);
  EXPECT_EQ(computed.width, 1754);  // 297 mm by 210 mm at 150 dpi
  EXPECT_EQ(computed.height, 1239);
  EXPECT_GE(computed.count, 4 * 20u);  // four places
  // A job 1.9 km from north to south fills much of the map's height.
  EXPECT_GT(computed.bottom - computed.top, computed.height / 3);
  EXPECT_GE(PixelsOf(folder / "mapa.png", kFaulty, kMapEdge).count, 20u);
  EXPECT_EQ(PixelsOf(folder / "mapa.png", kOutside, kMapEdge).count, 0u);
  // The colour field covers the map.
  EXPECT_LT(PixelsOf(folder / "mapa.png", 0xFFFFFF, kMapEdge).count,
            std::size_t(computed.width) * std::size_t(computed.height) / 2);

  Outcome whole = Shell("BATCH --frame 1 --map-extent model --map " + Quoted(folder / "kraj.png") + " " +
                        Quoted(folder.path()));
  ASSERT_EQ(whole.status, 5) << whole.out;
  const Pixels country = PixelsOf(folder / "kraj.png", kComputed, kMapEdge);
  EXPECT_LT(country.bottom - country.top, country.height / 50);
  EXPECT_GE(PixelsOf(folder / "kraj.png", kOutside, kMapEdge).count, 20u);  // Wilno

  // In the SVG's order of drawing, the flagged markers come after the computed ones.
  ASSERT_EQ(
      Shell("BATCH --frame 1 --map " + Quoted(folder / "mapa.svg") + " " + Quoted(folder.path())).status, 5);
  const std::string svg = ReadFile(folder / "mapa.svg");
  const std::size_t firstComputed = svg.find("rgb(84.313725%,9.803922%,10.980392%)");
  const std::size_t firstFaulty = svg.find("rgb(90.588235%,16.078431%,54.117647%)");
  ASSERT_NE(firstComputed, std::string::npos);
  ASSERT_NE(firstFaulty, std::string::npos);
  EXPECT_LT(firstComputed, firstFaulty);

  // The title and the legend, as the PDF's text.
  ASSERT_EQ(
      Shell("BATCH --frame 1 --map " + Quoted(folder / "mapa.pdf") + " " + Quoted(folder.path())).status, 5);
  const std::string text = Shell("pdftotext " + Quoted(folder / "mapa.pdf") + " -").out;
  for (const std::string& expected :
       {folder.path().string() + "\n", std::string("układ ETRF-89(PL) · "), std::string(" · model SHA-256 "),
        std::string("zadanie 1\nobliczone: 4\npoza obszarem modelu: 1\nbłędne rekordy z położeniem: 0\n"),
        std::string("zadanie 3\nobliczone: 4\npoza obszarem modelu: 1\nbłędne rekordy z położeniem: 1\n"),
        std::string("1 punkt poza mapą"), std::string("siatka PL-1992 co 1 km"), std::string("1 km")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  Outcome badExtent = Shell("BATCH --frame 1 --map m.png --map-extent kraj");
  EXPECT_EQ(badExtent.status, 2);
  EXPECT_NE(badExtent.out.find("nieznany zasięg mapy: kraj (dozwolone job, model)"), std::string::npos);
  EXPECT_EQ(Shell("BATCH --frame 1 --map-extent model").status, 2);

  for (const auto& [file, start] : {std::pair{"mapa.svg", "<?xml"}, {"mapa.pdf", "%PDF-"}}) {
    const std::string bytes = ReadFile(folder / file);
    EXPECT_EQ(bytes.substr(0, 5), start) << file;
    EXPECT_GT(bytes.size(), 20000u) << file;
  }
  Outcome refused =
      Shell("BATCH --frame 1 --map " + Quoted(folder / "mapa.gif") + " " + Quoted(folder.path()));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("nieznany format pliku --map: "), std::string::npos) << refused.out;
  Outcome input =
      Shell("BATCH --frame 1 --tasks 1 --map " + Quoted(folder / "bl") + " " + Quoted(folder.path()));
  EXPECT_EQ(input.status, 2);  // not a picture's name
  fs::create_symlink(folder / "bl", folder / "bl.png");
  Outcome clash =
      Shell("BATCH --frame 1 --tasks 1 --map " + Quoted(folder / "bl.png") + " " + Quoted(folder.path()));
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.out.find("*** Plik jest zarazem plikiem danych: " + (folder / "bl.png").string()),
            std::string::npos)
      << clash.out;
  EXPECT_EQ(ReadFile(folder / "bl"), ReadFile(fs::path(DEMO_FOLDER) / "bl"));
}

}  // namespace
}  // namespace ortava
