// A document as a plain text file: Windows-1250 bytes, LF or CR LF read as a
// line end, CR LF written. Files are reached by their paths' own bytes and
// opened and closed within each call.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include <QString>

class QTextDocument;

namespace ortava::ui {

// The file's text with "\n" between lines, or nullopt with *error set to
// "Cannot open file "<path>". <reason>".
std::optional<QString> LoadTextFile(const std::filesystem::path& path, QString* error);

// Replaces the whole file with the text's lines ("\n" between them), as the
// result files are replaced. A failed write keeps the old file whole and sets
// *error: "Cannot create file "<path>". <reason>", or a Polish message naming
// a character that Windows-1250 cannot hold (then nothing is written).
bool SaveTextFile(const std::filesystem::path& path, const QString& text, QString* error);

// "Cannot create file "<path>". <reason>": a file of the editor that could not be written.
QString CannotCreateMessage(const std::filesystem::path& path, const std::error_code& error);

// The lines of an editor's document, "\n" between them, every character kept
// (no-break spaces included, which QTextDocument::toPlainText would change).
QString TextOfDocument(const QTextDocument& document);

}  // namespace ortava::ui
