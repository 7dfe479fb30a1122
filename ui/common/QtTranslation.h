// Qt's own texts (the buttons of the message boxes, the file, print and font
// dialogs) in Polish, like every text of the program.
#pragma once

#include <QLibraryInfo>
#include <QString>

namespace ortava::ui {

// Installs Qt's Polish translation, qtbase_pl, from the folder, and above it
// the program's own Polish for the few texts of the dialogs that it leaves
// English (the print dialog's two-sided printing, font styles). False when
// qtbase_pl is not there or cannot be read: Qt's texts then stay English and
// the program works all the same.
bool InstallQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace ortava::ui
