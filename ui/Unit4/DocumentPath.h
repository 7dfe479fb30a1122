// The parts of an editor's caption, which holds the full path of its document.
#pragma once

#include <QString>

namespace ortava::ui {

// The file-name part of the caption of a document made by New.
inline const QString kNewDocumentName = QStringLiteral("Nowy dokument");

// What follows the last "/" (the whole path when it has none).
QString FileNamePart(const QString& path);
// Everything up to and including the last "/" (empty when there is none).
QString FolderPart(const QString& path);

}  // namespace ortava::ui
