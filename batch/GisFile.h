// A CSV table or a GeoJSON layer of the points of a run, written beside the
// result files while the tasks run: one row or feature per record.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "tasks/run/RecordOutput.h"
#include "tasks/run/ResultFile.h"

namespace ortava::batch {

class GisFile : public RecordOutput {
 public:
  enum class Format { Csv, GeoJson };

  GisFile(Format format, std::filesystem::path path) : format_(format), path_(std::move(path)) {}

  // The file is created when the first task starts, so that a run that ends
  // before its tasks leaves no file behind.
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  // Ends the file, if a task started it, and puts it in its place; the first
  // failure met, and then any earlier file of that name stays as it was.
  std::error_code Close();
  // Drops the file; any earlier file of that name stays as it was.
  void Abandon() { file_.Abandon(); }
  const std::filesystem::path& path() const { return path_; }
  // Whether the failure of Close was in creating the file (else in writing it).
  bool failedToCreate() const { return failedToCreate_; }

 private:
  void Append(std::string_view bytes);

  Format format_;
  std::filesystem::path path_;
  ResultFile file_;
  bool started_ = false;
  bool anyRow_ = false;
  bool failedToCreate_ = false;
  std::error_code error_;
  std::unique_ptr<RecordListener> listener_;
};

}  // namespace ortava::batch
