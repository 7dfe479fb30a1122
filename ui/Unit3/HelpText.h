// The fixed help text about the model, the frames, the tasks and the editor.
// It lives in HelpText.txt (UTF-8), compiled in as a Qt resource.
#pragma once

#include <QStringList>

namespace ortava::ui {

// The lines of the help text without their line ends; the last ten are empty.
QStringList HelpTextLines();

// The address of the public page of the global model the quasi-geoid is
// built on, as the help text gives it; the main window shows the same.
inline constexpr const char* kGlobalModelAddress =
    "https://earth-info.nga.mil/GandG/wgs84/gravitymod/egm2008/";

}  // namespace ortava::ui
