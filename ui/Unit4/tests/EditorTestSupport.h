// What the editor tests share: whole files as bytes, and a clean slate after each test.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTest>

#include "ui/Unit4/EditorDialogs.h"
#include "ui/Unit4/Unit4.h"
#include "ui/common/MessageBoxes.h"

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Closes every editor without a question, lets Qt delete them, and puts the
// real dialogs and message boxes back.
inline void ForgetEditorsAndSeams() {
  ortava::ui::TForm4::DiscardAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ortava::ui::SetEditorDialogs({});
  ortava::ui::SetBoxAnswerer({});
}
