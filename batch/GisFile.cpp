#include "batch/GisFile.h"

#include "batch/GisRecord.h"
#include "batch/GisRows.h"

namespace ortava::batch {
namespace {

// The .csvt line: GDAL's type of each column, the coordinates marked as such.
std::string CsvColumnTypes() {
  std::string types;
  for (const GisColumn& column : kGisColumns) {
    if (!types.empty()) types += ',';
    if (column.name == "latitude") {
      types += "CoordY";
    } else if (column.name == "longitude") {
      types += "CoordX";
    } else {
      types += column.type == GisFieldType::Integer ? "Integer"
               : column.type == GisFieldType::Real  ? "Real"
                                                    : "String";
    }
  }
  return types + "\r\n";
}

}  // namespace

std::vector<std::filesystem::path> GisFile::CsvFiles(const std::filesystem::path& path) {
  std::filesystem::path types = path, projection = path;
  return {path, types.replace_extension(".csvt"), projection.replace_extension(".prj")};
}

std::vector<std::filesystem::path> GisFile::paths() const {
  return format_ == Format::Csv ? CsvFiles(path_) : std::vector<std::filesystem::path>{path_};
}

const RecordListener& GisFile::ListenerFor(const TaskComputation& computation) {
  if (!started_) {
    started_ = true;
    error_ = file_.Create(path_);
    failedToCreate_ = bool(error_);
    failedPath_ = path_;
    if (format_ == Format::Csv) {
      Append(CsvRows::Header());
    } else {
      Append(GeoJsonFeatures::kHeader);
    }
  }
  if (format_ == Format::Csv) {
    listener_ = std::make_unique<CsvRows>(computation);
  } else {
    listener_ = std::make_unique<GeoJsonFeatures>(computation);
  }
  return *listener_;
}

void GisFile::Write(std::string_view rows) {
  if (format_ == Format::GeoJson && !anyRow_ && !rows.empty()) {
    rows.remove_prefix(GeoJsonFeatures::kSeparator.size());
  }
  anyRow_ = anyRow_ || !rows.empty();
  Append(rows);
}

void GisFile::Append(std::string_view bytes) {
  if (error_) return;
  error_ = file_.Append(bytes);
}

std::error_code GisFile::WriteCompanion(const std::filesystem::path& path, std::string_view text) {
  ResultFile companion;
  failedPath_ = path;
  failedToCreate_ = true;
  if (std::error_code error = companion.Create(path)) return error;
  failedToCreate_ = false;
  if (std::error_code error = companion.Append(text)) {
    companion.Abandon();
    return error;
  }
  return companion.Commit();
}

std::error_code GisFile::Close() {
  if (!started_) return {};
  if (format_ == Format::GeoJson) Append(GeoJsonFeatures::kFooter);
  if (error_) {
    file_.Abandon();
    return error_;
  }
  if (std::error_code error = file_.Commit()) return error;
  if (format_ == Format::Csv) {
    const std::vector<std::filesystem::path> files = CsvFiles(path_);
    if (std::error_code error = WriteCompanion(files[1], CsvColumnTypes())) return error;
    if (std::error_code error = WriteCompanion(files[2], kEtrs89Projection)) return error;
  }
  return {};
}

}  // namespace ortava::batch
