// What the editor tests share: whole files as bytes, and no editor left after a test.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTest>

#include "ui/Unit4/Unit4.h"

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

// Closes every editor without a question and lets Qt delete them.
inline void ForgetEditors() {
  ortava::ui::TForm4::DiscardAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
