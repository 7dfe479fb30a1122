// The fixed help text about the model, the frames, the tasks and the editor.
// It lives in HelpText.txt (UTF-8), compiled in as a Qt resource.
#pragma once

#include <QStringList>

namespace ortava::ui {

// The lines of the help text without their line ends; the last ten are empty.
QStringList HelpTextLines();

}  // namespace ortava::ui
