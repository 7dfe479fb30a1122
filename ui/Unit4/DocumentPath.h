// The parts of an editor's document path and of its caption.
#pragma once

#include <filesystem>

#include <QString>

namespace ortava::ui {

// The file-name part of a document made by New.
inline const QString kNewDocumentName = QStringLiteral("Nowy dokument");

// Whether the document's file-name part is that of a document made by New.
bool IsNewDocument(const std::filesystem::path& document);
// The document that New makes: "Nowy dokument" in the folder of `document`
// (alone when `document` names no folder).
std::filesystem::path NewDocumentPath(const std::filesystem::path& document);

// What follows the last "/" (the whole caption when it has none).
QString FileNamePart(const QString& caption);
// Everything up to and including the last "/" (empty when there is none).
QString FolderPart(const QString& caption);

}  // namespace ortava::ui
