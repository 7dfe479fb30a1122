/*
 * Passes a run's typed rows to the GIS module's writer and puts the finished files in place on
 * Close. ListenerFor starts each task and comes before its rows; a failed opening stays silent
 * until Close reports it.
 */
#include "batch/VectorFile.h"

#include <vector>

#include "batch/GisRows.h"
#include "batch/WholeFiles.h"

namespace ortava::batch {

VectorFile::VectorFile(const gis::Module& module, const VectorFormat& format, int epsg,
                       std::filesystem::path path)
    : format_(format),
      path_(std::move(path)),
      writer_(module.OpenVector(format.extension, epsg, path_.stem().string(), openError_)) {}

const RecordListener& VectorFile::ListenerFor(const TaskComputation& computation) {
  started_ = true;
  if (writer_) writer_->BeginTask(computation.task.number);
  // Replaces the previous task's listener, so a reference returned earlier is no longer valid.
  listener_ = std::make_unique<TypedRows>(computation);
  return *listener_;
}

void VectorFile::Write(std::string_view rows) {
  if (writer_) writer_->AddRows(rows);
}

std::vector<std::filesystem::path> VectorFile::paths() const { return FilesOf(path_, format_.companions); }

std::optional<std::string> VectorFile::Close() {
  // A run that never began a task writes nothing and reports no failure, even if the writer could
  // not be opened.
  if (!started_) return std::nullopt;
  std::string error = openError_;
  std::vector<gis::MadeFile> made;
  if (!writer_ || !writer_->Finish(made, error))
    return "*** Nie można utworzyć pliku: " + path_.string() + " (" + error + ")";
  // The files in the order of paths(), each as the module made it.
  std::vector<FileBytes> files;
  const std::vector<std::filesystem::path> names = paths();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The main file has the empty extension; names[1] pairs with companions[0], and so on.
    const std::string extension = i == 0 ? std::string() : std::string(format_.companions[i - 1]);
    for (const gis::MadeFile& file : made) {
      if (file.extension == extension) files.push_back({names[i], {}, file.file});
    }
  }
  std::optional<std::string> failure = WriteWholeFiles(files);
  // Only after the copy, which reads its sources from that folder.
  writer_.reset();  // and its scratch folder with it
  return failure;
}

}  // namespace ortava::batch
