// The one output path of a run: every file that it writes beside its results
// (a table and its companions, a map, a report), as a set of parts that are
// committed together, each written through a ResultFile.
//
// The names are resolved once, when the set is opened, before anything is
// computed: each into an open folder and an entry. What each part would
// replace (the file there now, or the entry) is compared with every file of
// the run (the model, each input, each result, every other output, and the
// set's own other parts), and a part that clashes or cannot be created
// refuses the whole set; each accepted part then joins the run's files. At
// the commit every part is written, flushed to the disk and closed before
// the first one takes its place; each new file is then renamed onto its own
// entry, never by its name again, and a part that fails puts back those
// already placed: the old parts stay whole together, or the new ones stand
// together.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/ResultFile.h"

namespace ortava {

class OutputFiles {
 public:
  // Opens a new file for each of `paths`; the message of the first refusal
  // ("*** Plik jest zarazem plikiem modelu: PATH") or failure ("*** Nie
  // można utworzyć pliku: PATH (...)"), and then nothing is open and
  // nothing joined `files`.
  std::optional<std::string> Open(std::span<const std::filesystem::path> paths, ProtectedFiles& files);
  bool isOpen() const { return !parts_.empty(); }
  // The paths of the open parts, as they were given.
  const std::vector<std::filesystem::path>& paths() const { return paths_; }

  // The new file of a part, for a writer that needs more than Append (its
  // writerPath, say).
  ResultFile& part(std::size_t index) { return *parts_.at(index); }
  // Appends to a part; the first failure is kept for the commit.
  void Append(std::size_t index, std::string_view bytes);

  // Puts every part in place, or none: the message of the first failure
  // (kept from a write, or of the commit itself), and then every old file
  // is as it was.
  std::optional<std::string> Commit();
  // Drops every new file; every old one stays as it was.
  void Abandon();

 private:
  std::vector<std::filesystem::path> paths_;
  std::vector<std::unique_ptr<ResultFile>> parts_;
  std::optional<std::string> failure_;
};

}  // namespace ortava
