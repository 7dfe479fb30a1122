// Paths between the file system and the windows. A file is always reached
// through its std::filesystem::path, the very bytes of its name; the text a
// window shows is only a picture of it.
#pragma once

#include <filesystem>

#include <QString>

namespace ortava::ui {

// The path as the user sees it: its bytes read as UTF-8, each byte that is
// not valid UTF-8 (a name from a Windows archive) shown as U+FFFD. For
// display only: the text need not lead back to the file.
QString DisplayPath(const std::filesystem::path& path);

// A path that the user chose in a dialog, as the bytes of the file system.
std::filesystem::path PathFromText(const QString& text);

}  // namespace ortava::ui
