#include "ui/common/PressOnEnter.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ortava::ui {
namespace {

// Owned by its button; presses it on Return or Enter without a modifier
// (the keypad's Enter carries the keypad modifier).
class EnterKeyPress : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier)) return false;
    static_cast<QAbstractButton*>(watched)->click();
    return true;
  }
};

}  // namespace

void PressOnEnter(QAbstractButton* button) { button->installEventFilter(new EnterKeyPress(button)); }

}  // namespace ortava::ui
