#include "ui/Unit4/DocumentPath.h"

namespace ortava::ui {

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString FolderPart(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

}  // namespace ortava::ui
