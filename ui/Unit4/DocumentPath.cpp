/*
 * Works on the text of paths and captions alone, without looking at the disk.
 */
#include "ui/Unit4/DocumentPath.h"

namespace ortava::ui {

bool IsNewDocument(const std::filesystem::path& document) {
  return document.filename() == kNewDocumentName.toStdString();
}

std::filesystem::path NewDocumentPath(const std::filesystem::path& document) {
  return std::filesystem::path(document).replace_filename(kNewDocumentName.toStdString());
}

// Without a "/" lastIndexOf gives -1, and adding 1 makes the cut fall at 0, here and in
// FolderPart.
QString FileNamePart(const QString& caption) { return caption.mid(caption.lastIndexOf(u'/') + 1); }

QString FolderPart(const QString& caption) { return caption.left(caption.lastIndexOf(u'/') + 1); }

}  // namespace ortava::ui
