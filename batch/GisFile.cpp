/*
 * Writes the rows of a run's tasks to one CSV or GeoJSON file. The first ListenerFor creates the
 * file and writes its header; each call makes a row formatter for one task. Write appends rows,
 * and Close ends and commits the file. The first error stays in error_, stops later appends and is
 * told by Close.
 */
#include "batch/GisFile.h"

#include "batch/GisFormats.h"
#include "batch/GisRecord.h"
#include "batch/GisRows.h"
#include "batch/WholeFiles.h"
#include "tasks/run/FileMessages.h"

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

std::vector<std::filesystem::path> GisFile::paths() const {
  return format_ == Format::Csv ? FilesOf(path_, kCsvCompanions) : std::vector<std::filesystem::path>{path_};
}

const RecordListener& GisFile::ListenerFor(const TaskComputation& computation) {
  if (!started_) {
    started_ = true;
    error_ = file_.Create(path_);
    // Kept apart because error_ may later hold a write error, which Close words differently.
    failedToCreate_ = bool(error_);
    if (format_ == Format::Csv) {
      Append(CsvRows::Header());
    } else {
      Append(GeoJsonFeatures::kHeader);
    }
  }
  // Assigning listener_ destroys the previous task's listener, so references from earlier calls
  // end here.
  if (format_ == Format::Csv) {
    listener_ = std::make_unique<CsvRows>(computation);
  } else {
    listener_ = std::make_unique<GeoJsonFeatures>(computation);
  }
  return *listener_;
}

void GisFile::Write(std::string_view rows) {
  // Only the first non-empty batch loses its leading separator; empty batches before it leave
  // anyRow_ false.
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

std::optional<std::string> GisFile::Close() {
  // No task asked for a listener, so there is no file to finish.
  if (!started_) return std::nullopt;
  if (format_ == Format::GeoJson) Append(GeoJsonFeatures::kFooter);
  if (error_) {
    file_.Abandon();
    return failedToCreate_ ? CannotCreate(path_, error_) : WriteFailed(path_, error_);
  }
  if (std::error_code error = file_.Commit()) return WriteFailed(path_, error);
  if (format_ != Format::Csv) return std::nullopt;
  const std::vector<std::filesystem::path> files = paths();
  const std::string types = CsvColumnTypes();
  // Relies on paths() giving the column types' file at 1 and the projection's at 2. Both are
  // written only after the CSV is committed.
  const FileBytes companions[] = {{files[1], types}, {files[2], kEtrs89Projection}};
  return WriteWholeFiles(companions);
}

}  // namespace ortava::batch
