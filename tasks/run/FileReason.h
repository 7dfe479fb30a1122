// The program's own reasons why a file cannot be used, beside the system's:
// error codes of their own category, so that every file message keeps one
// form ("*** ...: PATH (reason)").
#pragma once

#include <system_error>

namespace ortava {

enum class FileReason {
  NotRegularFile = 1,  // a folder, FIFO or device where a file is expected
  BlockDevice,         // a result would be written onto a disk
  StreamClosed,        // standard input or output named by "-" is not open
  FolderTakesNoFiles,  // the folder is there, but no file can be made in it (/proc)
};

const std::error_category& FileReasonCategory();

inline std::error_code MakeErrorCode(FileReason reason) { return {int(reason), FileReasonCategory()}; }

}  // namespace ortava
