// A document as a plain text file: LF or CR LF read as a line end, CR LF
// written. Its encoding is judged as the computation judges its inputs: a
// file that is valid UTF-8 with bytes beyond ASCII is UTF-8, any other
// Windows-1250; either is read and written back byte for byte. Files are
// reached by their paths' own bytes and opened and closed within each call.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include <QString>

#include "tasks/records/TextEncoding.h"

class QTextDocument;

namespace ortava::ui {

// The file's text with "\n" between lines, and its encoding in *encoding
// when given, or nullopt with *error set to "Cannot open file "<path>". <reason>".
std::optional<QString> LoadTextFile(const std::filesystem::path& path, QString* error,
                                    TextEncoding* encoding = nullptr);

// Replaces the whole file with the text's lines ("\n" between them) in the
// encoding, as the result files are replaced. A failed write keeps the old
// file whole and sets *error: "Cannot create file "<path>". <reason>", or a
// Polish message naming a character that Windows-1250 cannot hold (then
// nothing is written).
bool SaveTextFile(const std::filesystem::path& path, const QString& text, QString* error,
                  TextEncoding encoding = TextEncoding::Windows1250);

// The first character of the text that Windows-1250 cannot hold, described
// for the user ("Znak "→" (U+2192) w wierszu 2"), or nullopt when it has none.
std::optional<QString> CharacterOutsideWindows1250(const QString& text);

// "Cannot create file "<path>". <reason>": a file of the editor that could not be written.
QString CannotCreateMessage(const std::filesystem::path& path, const std::error_code& error);

// The lines of an editor's document, "\n" between them, every character kept
// (no-break spaces included, which QTextDocument::toPlainText would change).
QString TextOfDocument(const QTextDocument& document);

}  // namespace ortava::ui
