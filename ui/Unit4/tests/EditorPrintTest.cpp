// Printing: the print copy r1 with the editor font and the first-line indent,
// printed to a PDF file as a job named after the document's file.
#include "EditorDialogs.h"
#include "MessageBoxes.h"
#include "PrintCopy.h"
#include "Unit4.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <vector>

using namespace ortava::ui;

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// The PDF's /Title: a literal string, UTF-16 after a byte-order mark.
QString PdfTitle(const QByteArray& pdf) {
  qsizetype at = pdf.indexOf("/Title");
  if (at < 0) return QStringLiteral("<no title>");
  at = pdf.indexOf('(', at) + 1;
  QByteArray raw;
  for (; at < pdf.size() && pdf[at] != ')'; ++at) {
    if (pdf[at] == '\\') ++at;
    raw += pdf[at];
  }
  if (!raw.startsWith("\xFE\xFF")) return QString::fromLatin1(raw);
  QString title;
  for (qsizetype i = 2; i + 1 < raw.size(); i += 2) title += QChar(ushort(uchar(raw[i]) << 8 | uchar(raw[i + 1])));
  return title;
}

int PdfPageCount(const QByteArray& pdf) {
  return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

}  // namespace

class EditorPrintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  std::vector<BoxRequest> boxes;
  bool printAnswer = true;
  int printDialogs = 0;

  QString Path(const QString& name) const { return dir->filePath(name); }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    boxes.clear();
    printAnswer = true;
    printDialogs = 0;
    SetBoxAnswerer([this](const BoxRequest& request) {
      boxes.push_back(request);
      return QMessageBox::Ok;
    });
    EditorDialogs dialogs;
    dialogs.print = [this](QWidget*, QPrinter& printer) {
      ++printDialogs;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(Path("out.pdf"));
      return printAnswer;
    };
    SetEditorDialogs(dialogs);
  }
  void cleanup() {
    TForm4::DiscardAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetEditorDialogs({});
    SetBoxAnswerer({});
  }

  void printsEveryLineIndentedInTheEditorFontAsAJobNamedAfterTheFile() {
    TForm4* editor = OpenInEditor(Path("blh_n.1"));
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("P1  52 10 00.0\nP2  53 11 00.0\n\nP4"));
    memo->document()->setModified(false);
    QTextCursor selection(memo->document());
    selection.setPosition(3);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    editor->SpeedButton6Click();  // bold

    editor->SpeedButton2Click();
    QVERIFY(boxes.empty());

    const QByteArray pdf = ReadBytes(Path("out.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(PdfTitle(pdf), QStringLiteral("blh_n.1"));

    const QTextDocument& r1 = editor->printCopy();
    QCOMPARE(r1.blockCount(), 4);
    QCOMPARE(r1.defaultFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(r1.defaultFont().pointSize(), 8);
    QVERIFY(r1.defaultFont().bold());
    QCOMPARE(r1.documentMargin(), 0.0);
    // Every paragraph starts 35 points right of the printable area's left edge.
    const qreal pointsPerUnit = 72.0 / r1.documentLayout()->paintDevice()->logicalDpiX();
    for (QTextBlock block = r1.begin(); block.isValid(); block = block.next()) {
      const qreal left = r1.documentLayout()->blockBoundingRect(block).left() + block.layout()->lineAt(0).x();
      QVERIFY2(qAbs(left * pointsPerUnit - 35.0) < 0.01, qPrintable(QString::number(left * pointsPerUnit)));
    }
    QCOMPARE(r1.documentLayout()->blockBoundingRect(r1.begin()).top(), 0.0);

    // Printing leaves the text area alone.
    QCOMPARE(memo->textCursor().selectionStart(), 3);
    QCOMPARE(memo->textCursor().selectionEnd(), 6);
    QVERIFY(!editor->isModified());
  }

  void longTextGoesOnToNewPages() {
    TForm4* editor = OpenInEditor(Path("bl"));
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("P%1 52 10 00.0").arg(i);
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(lines.join(u'\n'));
    editor->SpeedButton2Click();
    const int pages = editor->printCopy().pageCount();
    QVERIFY(pages > 1);
    QCOMPARE(PdfPageCount(ReadBytes(Path("out.pdf"))), pages);
  }

  void cancelPrintsNothing() {
    printAnswer = false;
    TForm4* editor = OpenInEditor(Path("bl"));
    editor->SpeedButton2Click();
    QCOMPARE(printDialogs, 1);
    QVERIFY(!QFile::exists(Path("out.pdf")));
    QVERIFY(boxes.empty());
  }

  void printerThatCannotStartShowsTheErrorBox() {
    TForm4* editor = OpenInEditor(Path("bl"));
    EditorDialogs dialogs;
    dialogs.print = [this](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(Path("missing/out.pdf"));
      return true;
    };
    SetEditorDialogs(dialogs);
    editor->SpeedButton2Click();
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY(boxes[0].text.contains(Path("missing/out.pdf")));
  }
};

QTEST_MAIN(EditorPrintTest)
#include "EditorPrintTest.moc"
