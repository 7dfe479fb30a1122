// Return and Enter on a focused push button press it, as Space does. Qt does
// this by itself only for the buttons of a QDialog, and the program's windows
// are not dialogs.
#pragma once

class QAbstractButton;

namespace ortava::ui {

void PressOnEnter(QAbstractButton* button);

}  // namespace ortava::ui
