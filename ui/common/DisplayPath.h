// Paths between the file system and the windows. A file is always reached
// through its std::filesystem::path, the very bytes of its name; the text a
// window shows is only a picture of it.
#pragma once

#include <filesystem>
#include <string_view>

#include <QString>

namespace ortava::ui {

// Bytes of names and of texts made with them, as the user sees them: each
// run of bytes beyond ASCII that is valid UTF-8 read as UTF-8, any other (a
// name from a Windows archive) as the Windows-1250 letters of the program's
// own code page, and only the bytes that Windows-1250 leaves undefined shown
// as U+FFFD. So "Pomiary_\xB3\xF3d\x9F" shows as "Pomiary_łódź".
QString DisplayText(std::string_view bytes);

// The path as the user sees it (DisplayText). For display only: the file is
// always reached by the path's own bytes.
QString DisplayPath(const std::filesystem::path& path);

// A path that the user chose in a dialog, as the bytes of the file system.
std::filesystem::path PathFromText(const QString& text);

}  // namespace ortava::ui
