// The editor's file format and the small readers behind its commands:
// Windows-1250 text with CR LF line ends, the write and read failures, the
// size field's integers and the parts of a caption.
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/Unit4/DecimalInteger.h"
#include "ui/Unit4/DocumentPath.h"
#include "ui/Unit4/TextFile.h"
#include "ui/Unit4/Windows1250.h"
#include "ui/Unit4/tests/EditorTestSupport.h"

using namespace ortava::ui;

namespace {

// Every byte value except the line ends, in lines of 50 bytes.
QByteArray AllBytesInLines(const QByteArray& lineEnd) {
  // With CR and LF left out, 254 values remain: five full lines of 50 bytes, each closed by
  // lineEnd, and four last bytes without one. The result thus also stands for a file whose last
  // line is not ended.
  QByteArray bytes;
  int inLine = 0;
  for (int b = 0; b < 256; ++b) {
    // These two bytes would be taken as line breaks on loading, so a lone one could come back as
    // CR LF and the comparison with the saved file would break.
    if (b == '\r' || b == '\n') continue;
    bytes += char(b);
    if (++inLine == 50) {
      bytes += lineEnd;
      inLine = 0;
    }
  }
  return bytes;
}

}  // namespace

// One object, and so one temporary folder, serves the whole run: files written by an earlier test
// or data row are still there for the next. A test that reads "bl" therefore writes it first, and
// whatever locks a file must unlock it again before it ends.
class EditorTextFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  QString Path(const QString& name) const { return dir.filePath(name); }
  std::filesystem::path File(const QString& name) const { return Path(name).toStdString(); }

 private slots:
  void everyByteDecodesToACharacterThatEncodesBack() {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    const QString text = DecodeWindows1250(all);
    QCOMPARE(text.size(), qsizetype(256));
    // On failure the fallback text, which cannot equal 256 bytes, turns a missing result into an
    // ordinary mismatch instead of a read from an empty optional.
    QCOMPARE(EncodeWindows1250(text).value_or("<failed>"), all);
  }

  void bytesDecodeToTheirWindows1250Characters_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("character");
    QTest::newRow("ASCII") << 0x41 << 0x41;
    QTest::newRow("NUL") << 0x00 << 0x00;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    // Windows-1250 gives five bytes no character: 0x81, 0x83, 0x88, 0x90 and 0x98. They must
    // decode to the code point of the same number, since a shared replacement character could not
    // be encoded back to five different bytes.
    QTest::newRow("undefined 0x81") << 0x81 << 0x81;
    QTest::newRow("undefined 0x83") << 0x83 << 0x83;
    QTest::newRow("undefined 0x88") << 0x88 << 0x88;
    QTest::newRow("undefined 0x90") << 0x90 << 0x90;
    QTest::newRow("undefined 0x98") << 0x98 << 0x98;
    QTest::newRow("S acute") << 0x8C << 0x015A;
    QTest::newRow("z acute") << 0x9F << 0x017A;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("L stroke") << 0xA3 << 0x0141;
    QTest::newRow("A ogonek") << 0xA5 << 0x0104;
    QTest::newRow("l stroke") << 0xB3 << 0x0142;
    QTest::newRow("a ogonek") << 0xB9 << 0x0105;
    QTest::newRow("z dot") << 0xBF << 0x017C;
    QTest::newRow("C acute") << 0xC6 << 0x0106;
    QTest::newRow("e ogonek") << 0xEA << 0x0119;
    QTest::newRow("n acute") << 0xF1 << 0x0144;
    QTest::newRow("o acute") << 0xF3 << 0x00F3;
    QTest::newRow("dot above") << 0xFF << 0x02D9;
  }
  void bytesDecodeToTheirWindows1250Characters() {
    QFETCH(int, byte);
    QFETCH(int, character);
    QCOMPARE(int(DecodeWindows1250(QByteArray(1, char(byte))).at(0).unicode()), character);
  }

  void encodingNamesTheFirstCharacterOutsideTheCodePage() {
    qsizetype failedAt = -1;
    // Counted from 0, the seven characters of "zażółć " take indexes 0 to 6, so the check mark
    // stands at 7. The ä and € after it do have bytes, which leaves one character that can fail.
    QVERIFY(!EncodeWindows1250(u"zażółć ✓ ä€", &failedAt));
    QCOMPARE(failedAt, qsizetype(7));
    QVERIFY(EncodeWindows1250(u"Ä"));   // U+00C4 is byte 0xC4
    QVERIFY(!EncodeWindows1250(u"Ã"));  // U+00C3 has no byte: 0xC3 is Ă
  }

  void fileKeepsEveryByteThroughLoadAndSave_data() {
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF") << AllBytesInLines("\r\n") << AllBytesInLines("\r\n");
    // The text in memory has plain LF line ends whatever the file had, so saving writes CR LF
    // throughout: the lone LF in the "mixed" row comes back as two bytes.
    QTest::newRow("LF becomes CR LF") << AllBytesInLines("\n") << AllBytesInLines("\r\n");
    QTest::newRow("final line end kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("mixed") << QByteArray("a\nb\r\nc") << QByteArray("a\r\nb\r\nc");
    // An empty file must load as an empty string. No value would mean a failed read, and the check
    // before *text would stop the test.
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void fileKeepsEveryByteThroughLoadAndSave() {
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, saved);
    WriteBytes(Path("in"), original);
    QString error;
    const std::optional<QString> text = LoadTextFile(File("in"), &error);
    QVERIFY2(text, qPrintable(error));
    QVERIFY2(SaveTextFile(File("out"), *text, &error), qPrintable(error));
    QCOMPARE(ReadBytes(Path("out")), saved);
  }

  void documentTextKeepsNoBreakSpacesAndLineBreaks() {
    QTextDocument document;
    // QTextDocument's own toPlainText turns U+00A0 into an ordinary blank, which would change the
    // file on saving; TextOfDocument has to keep it.
    document.setPlainText(QStringLiteral("a\u00A0b\nc"));
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    // A line separator breaks the line without starting a new paragraph, so "c" and "d" share one
    // paragraph. TextOfDocument must still give "\n" between them, the same as for the real
    // paragraph break before "c".
    end.insertText(QString(QChar::LineSeparator) + QStringLiteral("d"));
    QCOMPARE(TextOfDocument(document), QStringLiteral("a\u00A0b\nc\nd"));
  }

  void failedWriteNamesThePathAndTheSystemReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing/bl"
                                    << "nie ma takiego pliku ani folderu";
    QTest::newRow("folder in the way") << "folder"
                                       << "to jest folder";
    QTest::newRow("full device") << "full"
                                 << "brak miejsca na dysku";
  }
  void failedWriteNamesThePathAndTheSystemReason() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    // The link gives the device a name inside the temporary folder, so the expected message names
    // the link and not its target. It is made again for each row; once it exists the call fails,
    // and that result is ignored on purpose. Writing to /dev/full fails with "no space left".
    QFile::link(QStringLiteral("/dev/full"), Path("full"));
    QString error;
    QVERIFY(!SaveTextFile(File(name), QStringLiteral("x"), &error));
    QCOMPARE(error, QStringLiteral("Cannot create file \"%1\". %2").arg(Path(name), reason));
    // The device is written in place, never replaced by a regular file.
    struct stat device {};
    QCOMPARE(stat("/dev/full", &device), 0);
    QVERIFY(S_ISCHR(device.st_mode));
  }

  // A file that may not be changed is refused whole, its path named once.
  void fileThatMayNotBeChangedIsNamedOnceAndKept() {
    const QString path = Path("bl");
    WriteBytes(path, "old\r\n");
    // The attribute calls need an open handle. This object is declared before the guard below, so
    // it is destroyed after it and the handle is still valid when the flags are put back.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    int flags = 0;
    if (ioctl(file.handle(), FS_IOC_GETFLAGS, &flags) != 0) QSKIP("no file attributes on this file system");
    const int changeable = flags;
    flags |= FS_IMMUTABLE_FL;  // stops even root
    if (ioctl(file.handle(), FS_IOC_SETFLAGS, &flags) != 0) QSKIP("may not make a file immutable");
    // The guard also runs when a comparison below returns early. Left immutable, "bl" could not be
    // rewritten by the next test nor removed with the temporary folder.
    const auto restore = qScopeGuard([&] { ioctl(file.handle(), FS_IOC_SETFLAGS, &changeable); });

    QString error;
    QVERIFY(!SaveTextFile(path.toStdString(), QStringLiteral("new"), &error));
    QCOMPARE(error, QStringLiteral("Cannot create file \"%1\". operacja niedozwolona").arg(path));
    // The system reason may carry a path of its own; the count shows that it was not appended to
    // the message a second time.
    QCOMPARE(error.count(path), 1);
    QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
  }

  void characterOutsideTheCodePageStopsTheSaveAndKeepsTheFile() {
    WriteBytes(Path("bl"), "old\r\n");
    QString error;
    QVERIFY(!SaveTextFile(File("bl"), QStringLiteral("ab\ncd→e"), &error));
    QCOMPARE(error,
             QStringLiteral("Znak \"→\" (U+2192) w wierszu 2 nie należy do strony kodowej Windows-1250; "
                            "plik \"%1\" nie został zapisany")
                 .arg(Path("bl")));
    QCOMPARE(ReadBytes(Path("bl")), QByteArray("old\r\n"));
  }

  void failedReadNamesThePathAndTheSystemReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "nothing"
                                  << "nie ma takiego pliku ani folderu";
    QTest::newRow("folder") << "folder"
                            << "to jest folder";
  }
  void failedReadNamesThePathAndTheSystemReason() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    QString error;
    QVERIFY(!LoadTextFile(File(name), &error));
    QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". %2").arg(Path(name), reason));
  }

  void sizeFieldReadsDecimalIntegersOnly_data() {
    QTest::addColumn<QString>("text");
    // The marker -999 stands for "no value", so no row may expect it as a real number.
    QTest::addColumn<int>("value");  // -999 when not an integer
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("leading blanks and sign") << "  +7" << 7;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("leading zeros") << "008" << 8;
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<int>::max();
    // One above the largest int: the parser must refuse it rather than wrap around or stop at the
    // limit.
    QTest::newRow("too large") << "2147483648" << -999;
    QTest::newRow("empty") << "" << -999;
    QTest::newRow("sign only") << "-" << -999;
    QTest::newRow("letters") << "abc" << -999;
    QTest::newRow("fraction") << "8.5" << -999;
    // Blanks are accepted before the number but not after it, so "  +7" gives 7 while "8 " gives
    // nothing.
    QTest::newRow("trailing blank") << "8 " << -999;
    QTest::newRow("blank after sign") << "- 8" << -999;
  }
  void sizeFieldReadsDecimalIntegersOnly() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseDecimalInteger(text).value_or(-999), value);
  }

  void captionSplitsAtTheLastSlash_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("full path") << "/home/geo/bl"
                               << "/home/geo/"
                               << "bl";
    QTest::newRow("no folder") << "bl"
                               << ""
                               << "bl";
    QTest::newRow("root") << "/bl"
                          << "/"
                          << "bl";
    // The folder part keeps its slash, so folder and name joined give the path again. With the
    // slash at the end, nothing is left for the name.
    QTest::newRow("trailing slash") << "/home/"
                                    << "/home/"
                                    << "";
  }
  void captionSplitsAtTheLastSlash() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(FolderPart(path), folder);
    QCOMPARE(FileNamePart(path), name);
  }
};

QTEST_MAIN(EditorTextFileTest)
#include "EditorTextFileTest.moc"
