// The columns of the open and save dialogs in Polish form, whatever the
// machine's locale: sizes ("126 B", "16,2 MiB") and dates ("3.01.2027 15:31")
// as Polish writes them, each column as wide as its longest entry, so that
// none is cut ("126…tes").
#pragma once

class QFileDialog;

namespace ortava::ui {

// For Qt's own dialog; a dialog of the desktop formats its columns itself.
void ShowColumnsInPolish(QFileDialog& dialog);

}  // namespace ortava::ui
