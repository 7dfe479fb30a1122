/*
 * Showing reads a name as UTF-8; reaching the file goes through Qt's own file-name encoding.
 */
#include "ui/common/DisplayPath.h"

#include <QFile>

namespace ortava::ui {

QString DisplayPath(const std::filesystem::path& path) { return QString::fromUtf8(path.native()); }

std::filesystem::path PathFromText(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace ortava::ui
