/*
 * Passes a run's points to a writer from the GIS module, which fills files reserved in advance.
 * Reserve opens the files and then the writer over them; ListenerFor begins each task, and Write
 * hands its rows on. Close finishes and destroys the writer before committing the files, and a
 * failure abandons them together.
 */
#include "batch/outputs/VectorFile.h"

#include <vector>

#include "batch/outputs/GisRows.h"
#include "tasks/run/FileMessages.h"

namespace ortava::batch {

std::optional<std::string> VectorFile::Reserve(ProtectedFiles& files) {
  const std::vector<std::filesystem::path> names = FilesOf(path_, format_.companions);
  if (std::optional<std::string> refusal = files_.Open(names, files)) return refusal;
  std::vector<gis::WriterFile> parts;
  // Part 0 is the file itself, so part i takes companion i - 1: part 1 pairs with companions[0].
  for (std::size_t i = 0; i < names.size(); ++i) {
    parts.push_back({std::string(i == 0 ? format_.extension : format_.companions[i - 1]),
                     files_.part(i).writerPath(), names[i]});
  }
  std::string error;
  // A driver's scratch files are unnamed files beside the file, which no
  // name leads to: the folder is named again without harm.
  const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
  writer_ =
      module_.OpenVector(format_.extension, epsg_, path_.stem().string(), std::move(parts), folder, error);
  if (!writer_) {
    files_.Abandon();
    return CannotCreate(path_, error);
  }
  return std::nullopt;
}

const RecordListener& VectorFile::ListenerFor(const TaskComputation& computation) {
  started_ = true;
  if (writer_) writer_->BeginTask(computation.task.number);
  listener_ = std::make_unique<TypedRows>(computation);
  return *listener_;
}

void VectorFile::Write(std::string_view rows) {
  if (writer_) writer_->AddRows(rows);
}

std::optional<std::string> VectorFile::Close() {
  // Without a started task or a writer nothing is committed, and this counts as no failure.
  if (!started_ || !writer_) {
    Abandon();
    return std::nullopt;
  }
  std::string error;
  const bool finished = writer_->Finish(error);
  writer_.reset();  // it has closed every part
  if (!finished) {
    files_.Abandon();
    return CannotCreate(path_, error);
  }
  return files_.Commit();
}

void VectorFile::Abandon() {
  // The writer goes first, while the files it writes into are still held.
  writer_.reset();
  files_.Abandon();
}

}  // namespace ortava::batch
