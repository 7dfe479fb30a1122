// Names as they were written: UTF-8 as UTF-8, the rest as Windows-1250.
#include "ui/common/DisplayPath.h"

#include <QTest>

using namespace ortava::ui;

class DisplayPathTest : public QObject {
  Q_OBJECT

 private slots:
  void namesShowAsTheyWereWritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("/home/geodeta/bl") << QStringLiteral("/home/geodeta/bl");
    // The "d" is written \x64 because it is a hexadecimal digit itself and would be read as part
    // of the escape before it.
    QTest::newRow("UTF-8") << QByteArray("/d/\xC5\x81\xC3\xB3\x64\xC5\xBA") << QStringLiteral("/d/Łódź");
    QTest::newRow("Windows-1250") << QByteArray("/d/Pomiary_\xB3\xF3\x64\x9F")
                                  << QStringLiteral("/d/Pomiary_łódź");
    // The "/" ends a run of bytes beyond ASCII, so each folder name gets its own decision on the
    // encoding.
    QTest::newRow("both in one path")
        << QByteArray("/\xC5\x81\xC3\xB3\x64\xC5\xBA/\xA3\xF3\x64\x9F") << QStringLiteral("/Łódź/Łódź");
    QTest::newRow("bytes Windows-1250 leaves undefined")
        << QByteArray("/d/a\x98\x81z") << QStringLiteral("/d/a\uFFFD\uFFFDz");
    // 0xC5 opens a two-byte UTF-8 letter; with no second byte the run is not valid, and
    // Windows-1250 reads it as "Ĺ".
    QTest::newRow("a cut UTF-8 letter") << QByteArray("/d/\xC5") << QStringLiteral("/d/Ĺ");
  }
  void namesShowAsTheyWereWritten() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText(bytes.toStdString()), shown);
    // The same bytes as a path must give the same text.
    QCOMPARE(DisplayPath(bytes.toStdString()), shown);
  }

  // Two folders whose names differ in letters beyond ASCII look different.
  void differentNamesLookDifferent() {
    QVERIFY(DisplayText("Pomiary_\xB3\xF3\x64\x9F") != DisplayText("Pomiary_\xA3\xD3\x44\x8F"));
  }
};

// Only strings are handled here, so no application object is needed.
QTEST_APPLESS_MAIN(DisplayPathTest)
#include "DisplayPathTest.moc"
