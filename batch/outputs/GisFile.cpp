/*
 * Writes the rows of a run as CSV, as CSV in a spreadsheet's dialect or as GeoJSON. Reserve opens
 * the files, ListenerFor supplies each task's row maker and puts the header down on its first
 * call, Write appends the rows, and Close adds the ending and commits. The header must precede the
 * rows, so ListenerFor has to come before Write.
 */
#include "batch/outputs/GisFile.h"

#include "batch/outputs/GisFormats.h"
#include "batch/outputs/GisRecord.h"
#include "batch/outputs/GisRows.h"
#include "tasks/records/TextEncoding.h"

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

std::optional<std::string> GisFile::Reserve(ProtectedFiles& files) {
  // Append's numbers follow this list: 0 takes the rows, and for CSV 1 takes the column types and
  // 2 the projection.
  const std::vector<std::filesystem::path> names =
      format_ == Format::Csv ? FilesOf(path_, kCsvCompanions) : std::vector<std::filesystem::path>{path_};
  return files_.Open(names, files);
}

// The listener belongs to this object and is replaced at the next call, which ends the reference
// returned before.
const RecordListener& GisFile::ListenerFor(const TaskComputation& computation) {
  if (!started_) {
    started_ = true;
    if (format_ == Format::Csv) {
      files_.Append(0, CsvRows::Header());
    } else if (format_ == Format::Sheet) {
      files_.Append(0, std::string(kUtf8ByteOrderMark) + CsvRows::Header(kSheetDialect));
    } else {
      files_.Append(0, GeoJsonFeatures::kHeader);
    }
  }
  if (format_ == Format::Csv) {
    listener_ = std::make_unique<CsvRows>(computation);
  } else if (format_ == Format::Sheet) {
    listener_ = std::make_unique<CsvRows>(computation, kSheetDialect);
  } else {
    listener_ = std::make_unique<GeoJsonFeatures>(computation);
  }
  return *listener_;
}

void GisFile::Write(std::string_view rows) {
  // GeoJSON rows arrive with a separator in front, which the first feature must not have. An empty
  // batch leaves `anyRow_` false, so the cut waits for the first real rows.
  if (format_ == Format::GeoJson && !anyRow_ && !rows.empty()) {
    rows.remove_prefix(GeoJsonFeatures::kSeparator.size());
  }
  anyRow_ = anyRow_ || !rows.empty();
  files_.Append(0, rows);
}

std::optional<std::string> GisFile::Close() {
  // No task ever asked for a listener, so there is not even a header to keep; this is no error.
  if (!started_) {
    files_.Abandon();
    return std::nullopt;
  }
  if (format_ == Format::GeoJson) {
    files_.Append(0, GeoJsonFeatures::kFooter);
  } else if (format_ == Format::Csv) {
    files_.Append(1, CsvColumnTypes());
    files_.Append(2, kEtrs89Projection);
  }
  return files_.Commit();
}

}  // namespace ortava::batch
