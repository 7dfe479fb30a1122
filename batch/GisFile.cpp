#include "batch/GisFile.h"

#include "batch/GisRows.h"

namespace ortava::batch {

const RecordListener& GisFile::ListenerFor(const TaskComputation& computation) {
  if (!started_) {
    started_ = true;
    error_ = file_.Create(path_);
    failedToCreate_ = bool(error_);
    Append(format_ == Format::Csv ? CsvRows::kHeader : GeoJsonFeatures::kHeader);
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
  file_.buffer() += bytes;
  error_ = file_.FlushIfFull();
}

std::error_code GisFile::Close() {
  if (!started_) return {};
  if (format_ == Format::GeoJson) Append(GeoJsonFeatures::kFooter);
  if (error_) {
    file_.Abandon();
    return error_;
  }
  return file_.Commit();
}

}  // namespace ortava::batch
