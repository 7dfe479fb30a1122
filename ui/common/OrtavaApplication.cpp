/*
 * Passes events on to QApplication and catches what their handlers throw; such an event then
 * counts as not handled.
 */
#include "ui/common/OrtavaApplication.h"

#include <exception>

#include "ui/common/DisplayPath.h"
#include "ui/common/MessageBoxes.h"

namespace ortava::ui {

bool OrtavaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // The message may hold the raw bytes of a file name, hence DisplayText.
    ShowErrorBox(DisplayText(error.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Nieznany błąd"));
  }
  return false;
}

}  // namespace ortava::ui
