/*
 * Collects the text to look for and passes on the wish to search, without searching. A click on
 * the find button only emits findNextRequested; the receiver then reads searchText(), which is the
 * field's text at that moment.
 */
#include "ui/Unit4/FindDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ortava::ui {

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent),
      field_(new QLineEdit(this)),
      findNext_(new QPushButton(QStringLiteral("&Znajdź następny"), this)) {
  setObjectName(QStringLiteral("fd1"));
  setWindowTitle(QStringLiteral("Znajdź"));
  setModal(false);
  field_->setObjectName(QStringLiteral("FindText"));
  findNext_->setObjectName(QStringLiteral("FindNext"));
  // Enter in the field presses this button, so a search can be repeated without leaving the
  // keyboard.
  findNext_->setDefault(true);
  findNext_->setEnabled(false);  // nothing to look for yet
  auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
  cancel->setObjectName(QStringLiteral("FindCancel"));

  auto* label = new QLabel(QStringLiteral("Z&najdź:"), this);
  label->setBuddy(field_);
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(field_, 0, 1);
  layout->addWidget(findNext_, 0, 2);
  layout->addWidget(cancel, 1, 2);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(2, 1);

  connect(field_, &QLineEdit::textChanged, this,
          [this](const QString& text) { findNext_->setEnabled(!text.isEmpty()); });
  connect(findNext_, &QPushButton::clicked, this, &FindDialog::findNextRequested);
  // reject only hides the window, which keeps the field's text for the next showing.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::searchText() const { return field_->text(); }

}  // namespace ortava::ui
