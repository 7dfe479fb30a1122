// The program's own reasons why a file cannot be used, beside the system's:
// error codes of their own category, so that every file message keeps one
// form ("*** ...: PATH (reason)"), and the reasons of both in Polish.
#pragma once

#include <string>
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

// The reason as every message of the program gives it: the program's own
// Polish text for the common system errors (whatever the machine's locale)
// and for its own reasons, the system's text only for the rare rest.
std::string ReasonText(const std::error_code& error);

}  // namespace ortava
