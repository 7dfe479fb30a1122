// The programs' file tasks as a call: task 1, 2 or 3 from an input file to a
// result file in a chosen frame, with the result lines of the batch program
// and its safe replacement of the result (written beside it under another
// name, and renamed over it only once the last line is written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "ortava/Export.h"
#include "ortava/Model.h"

namespace ortava {

// Computed records whose lines look like a slip: how many, and the first
// one's line number (from 1; 0 when none).
struct SlipWarning {
  std::uint64_t count = 0, firstLine = 0;
};

// What a task did, with the counts of the batch program's summary line.
struct TaskSummary {
  std::uint64_t lines = 0, computed = 0, faulty = 0, outside = 0, skipped = 0;
  // The batch program's exit status for this task alone: 0 when every record
  // was computed, 5 when some were faulty or outside the model's area, or a
  // warning below was met.
  int status = 0;
  // The batch program's warnings ("uwaga: ..."): a decimal comma that split a
  // number, minutes or seconds of 60 or more, two names that coincide once
  // cut to 16 bytes, a name that is not valid text in the input's encoding.
  SlipWarning decimalComma, sixtyOrMore, cutNamesCoincide, nameNotInEncoding;
};

// A file of the task could not be read, created or written: the old result
// stays as it was. what() is the batch program's message (UTF-8, Polish),
// code() the system's reason, path() the file.
class ORTAVA_API FileError : public std::runtime_error {
 public:
  FileError(const std::string& message, std::error_code code, std::filesystem::path path)
      : std::runtime_error(message), code_(code), path_(std::move(path)) {}
  std::error_code code() const { return code_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::error_code code_;
  std::filesystem::path path_;
};

struct TaskRequest {
  int task = 1;  // 1: N', 2: Hn from He, 3: He from Hn
  std::filesystem::path input, output;
  Frame frame = Frame::Etrf89PL;
  std::filesystem::path model;  // the model file, read anew as the batch program does
  std::size_t threads = 0;      // 0: DefaultThreads(); the result is the same for every number
  // The input's form, as the batch program's --coordinates ("dms", "deg",
  // "pl2000", "pl2000:5" to "pl2000:8", "pl1992") and --spreadsheet take it.
  std::string coordinates = "dms";
  bool spreadsheet = false;
  bool lfLineEnds = false;  // result lines end in LF, as with --lf (else CR LF)
  // Further files that the result must not replace, as their names lead when
  // the task starts (the inputs of the caller's other tasks).
  std::vector<std::filesystem::path> protectedFiles = {};
};

// Runs the task. Throws ModelError for an unusable model, FileError for a file
// fault, std::invalid_argument for a task, frame, thread count or coordinate
// form out of range and for a result that would replace the model, the input
// or one of the protected files.
ORTAVA_API TaskSummary RunTask(const TaskRequest& request);
// The same with the values of a loaded model (request.model is not looked
// at): the file is not read again, and the result may replace neither the
// file that `model` was loaded from nor what model.path() names now.
ORTAVA_API TaskSummary RunTask(const Model& model, const TaskRequest& request);

// The library sets no signal handler of its own accord. A program without
// handlers of its own may call this once, at its start: every signal whose
// default action ends the program (HUP, INT, QUIT, TERM, ALRM, USR1, USR2,
// XCPU, XFSZ, PIPE, VTALRM, PROF, POLL, PWR) and that is still at that
// default then removes the hidden file of a task in progress before the
// program ends as the signal ends it. Without the call such a file (made only
// on file systems without unnamed files) is removed by the next task into
// the same result.
ORTAVA_API void RemoveTemporariesOnSignals();

// The worse of two exit statuses of the batch program, as it ranks the runs
// of one call: 1 (a fault), then 2, 3, 4, 5, 0; a status it does not know
// counts as 1.
ORTAVA_API int WorseStatus(int a, int b);

}  // namespace ortava
