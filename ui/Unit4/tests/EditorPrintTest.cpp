// Printing: the print copy r1 with the editor font and the first-line indent,
// printed to a PDF file as a job named after the document's file.
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/Unit4/EditorDialogs.h"
#include "ui/Unit4/PrintCopy.h"
#include "ui/Unit4/Unit4.h"
#include "ui/Unit4/tests/EditorTestSupport.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava::ui;

namespace {

// The PDF's /Title: a literal string, UTF-16 after a byte-order mark.
QString PdfTitle(const QByteArray& pdf) {
  // Takes the first /Title in the file and collects its bytes up to the closing parenthesis; the
  // text is decoded only afterwards, as the byte-order mark decides how.
  qsizetype at = pdf.indexOf("/Title");
  if (at < 0) return QStringLiteral("<no title>");
  at = pdf.indexOf('(', at) + 1;
  QByteArray raw;
  for (; at < pdf.size() && pdf[at] != ')'; ++at) {
    // The byte after a backslash is kept as it is, so an escaped ")" joins the title instead of
    // ending the loop.
    if (pdf[at] == '\\') ++at;
    raw += pdf[at];
  }
  if (!raw.startsWith("\xFE\xFF")) return QString::fromLatin1(raw);
  QString title;
  // Starts past the two bytes of the mark and joins pairs high byte first: 0x00 0x62 gives U+0062,
  // "b". A single byte left at the end is not read.
  for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
    title += QChar(ushort(uchar(raw[i]) << 8 | uchar(raw[i + 1])));
  return title;
}

struct PdfWord {
  int page;
  QString text;
  QRectF box;  // in points from the page's top-left corner
};

// The words of the PDF with their boxes, as poppler's pdftotext finds them.
std::vector<PdfWord> PdfWords(const QString& pdfPath) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
  // QVERIFY can't be used in a function that returns a value, so a missing or failing tool ends
  // the whole test program here.
  if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) qFatal("pdftotext failed");
  const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // One pattern finds both page openings and words, so the matches come in document order and the
  // running page count tells which page a word is on. Captures 1 to 4 are the box, capture 5 the
  // text.
  const QRegularExpression item(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                     "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  std::vector<PdfWord> words;
  int page = 0;
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(5),
                     QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  // In reading order: page, line, then left to right.
  std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    // Tops are rounded to whole points so that words of one line compare equal despite small
    // differences: 100.1 and 100.3 both give 100, and the left edge then decides.
    return std::tuple(a.page, qRound(a.box.top()), a.box.left()) <
           std::tuple(b.page, qRound(b.box.top()), b.box.left());
  });
  return words;
}

int PdfPageCount(const QByteArray& pdf) {
  // The [^s] keeps the page tree's "/Type /Pages" out of the count. Latin-1 gives one character
  // for each byte, so the binary parts of the file do no harm to the search.
  return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

}  // namespace

// Each test gets a fresh folder, a recorder for the message boxes and a print function that stands
// in for the dialog and sends the output to out.pdf, so the print command runs through without a
// user.
class EditorPrintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  // Optional, like dialogs below, so that init can make the object anew for each test and cleanup
  // can end it at a chosen moment.
  std::optional<BoxRecorder> boxes;
  std::optional<ScopedEditorDialogs> dialogs;
  bool printAnswer = true;
  int printDialogs = 0;
  QRectF printableArea;  // in points on the page, as the print dialog left the printer

  QString Path(const QString& name) const { return dir->filePath(name); }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    printAnswer = true;
    printDialogs = 0;
    boxes.emplace();
    EditorDialogs toPdf;
    // The function reads printAnswer when it is called, so a test may still set it to false after
    // init to act as a user who cancels.
    toPdf.print = [this](QWidget*, QPrinter& printer, const QString&) {
      ++printDialogs;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(Path("out.pdf"));
      // Taken after the output format is set, because the printable area depends on the printer's
      // settings. The tests measure word positions against it.
      printableArea = printer.pageRect(QPrinter::Point);
      return printAnswer;
    };
    dialogs.emplace(toPdf);
  }
  void cleanup() {
    // The editors go first, while the replaced dialogs and the box recorder are still in place;
    // those two then end in the reverse order of their making.
    ForgetEditors();
    dialogs.reset();
    boxes.reset();
  }

  void printsEveryLineIndentedInTheEditorFontAsAJobNamedAfterTheFile() {
    TForm4* editor = OpenInEditor(Path("blh_n.1").toStdString());
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("P1  52 10 00.0\nP2  53 11 00.0\n\nP4"));
    // Cleared so that the isModified check at the end tells only of what the bold and print
    // commands do.
    memo->document()->setModified(false);
    QTextCursor selection(memo->document());
    // Selects characters 3 to 6, so that the end of the test can show that the selection survived
    // both commands.
    selection.setPosition(3);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    editor->SpeedButton6Click();  // bold

    editor->SpeedButton2Click();
    QVERIFY(boxes->shown.empty());

    const QByteArray pdf = ReadBytes(Path("out.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    // The job name is the file name without its folder, and the ".1" stays on it.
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
      // A line's x counts from its block, so the block's left is added. The sum is in the paint
      // device's dots: at 144 dots per inch, 70 dots are 70 * 72 / 144 = 35 points.
      const qreal left = r1.documentLayout()->blockBoundingRect(block).left() + block.layout()->lineAt(0).x();
      QVERIFY2(qAbs(left * pointsPerUnit - 35.0) < 0.01, qPrintable(QString::number(left * pointsPerUnit)));
    }
    QCOMPARE(r1.documentLayout()->blockBoundingRect(r1.begin()).top(), 0.0);

    // On the page: the text's words only (no page number), each line 35 points in, from the top.
    const std::vector<PdfWord> words = PdfWords(Path("out.pdf"));
    QStringList texts;
    for (const PdfWord& word : words) texts << word.text;
    QCOMPARE(texts, QStringList({"P1", "52", "10", "00.0", "P2", "53", "11", "00.0", "P4"}));
    // Words 0, 4 and 8 open the three lines with text: the first two lines have four words each,
    // and the empty third line gives none.
    for (const PdfWord* first : {&words[0], &words[4], &words[8]}) {
      QCOMPARE(first->page, 1);
      QVERIFY2(qAbs(first->box.left() - printableArea.left() - 35.0) < 0.5,
               qPrintable(QString::number(first->box.left())));
    }
    // The first word's top lies less than 8 points, the font's size, below the printable area's
    // top, which leaves no room for a heading or blank line above it.
    QVERIFY(words[0].box.top() >= printableArea.top() && words[0].box.top() < printableArea.top() + 8);

    // Printing leaves the text area alone.
    QCOMPARE(memo->textCursor().selectionStart(), 3);
    QCOMPARE(memo->textCursor().selectionEnd(), 6);
    QVERIFY(!editor->isModified());
  }

  void printCopyTakesTheEditorColour() {
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    EditorDialogs maroon;
    maroon.font = [editor](QWidget*, const FontChoice&) {
      // Gives back the editor's own font, so the colour is all that changes.
      return std::optional<FontChoice>({editor->editorFont(), QColor(128, 0, 0)});
    };
    {
      // The block ends before the print command, which thus meets the print function from init
      // again.
      const ScopedEditorDialogs fontDialog(maroon);
      editor->SpeedButton11Click();
    }
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("P1\nP2"));
    editor->SpeedButton2Click();
    const QTextDocument& r1 = editor->printCopy();
    for (QTextBlock block = r1.begin(); block.isValid(); block = block.next())
      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        QCOMPARE(fragment.fragment().charFormat().foreground().color(), QColor(128, 0, 0));
    QVERIFY(boxes->shown.empty());
  }

  // The 400 lines of four words make 1600 words, enough for several pages. The page count of the
  // print copy's layout must match that of the PDF.
  void longTextGoesOnToNewPages() {
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("P%1 52 10 00.0").arg(i);
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(lines.join(u'\n'));
    editor->SpeedButton2Click();
    const int pages = editor->printCopy().pageCount();
    QVERIFY(pages > 1);
    QCOMPARE(PdfPageCount(ReadBytes(Path("out.pdf"))), pages);
    // Every line once, in order, and each page starts at the top of its printable area.
    const std::vector<PdfWord> words = PdfWords(Path("out.pdf"));
    QCOMPARE(words.size(), size_t(400 * 4));
    for (std::size_t i = 0; i < words.size(); i += 4) {
      // Each fourth word opens a line, so i / 4 is the line's number: word 1000 must read "P250".
      QCOMPARE(words[i].text, QStringLiteral("P%1").arg(i / 4));
      // A line is the first of its page when the line before it, four words back, is on another
      // page. The test for i == 0 comes first, as words[i - 4] would lie outside the vector there.
      if (i == 0 || words[i].page != words[i - 4].page) {
        QVERIFY(words[i].box.top() >= printableArea.top() && words[i].box.top() < printableArea.top() + 8);
      }
    }
    // The last word is on the last page, so no empty page follows the text.
    QCOMPARE(words.back().page, pages);
  }

  void cancelPrintsNothing() {
    printAnswer = false;
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    editor->SpeedButton2Click();
    editor->findChild<QAction*>(QStringLiteral("Drukuj1"))->trigger();
    // The tool button and the menu item both reached the dialog, so the missing file is due to the
    // cancelled answer and not to a command that did nothing.
    QCOMPARE(printDialogs, 2);
    QVERIFY(!QFile::exists(Path("out.pdf")));
    QVERIFY(boxes->shown.empty());
  }

  void printerThatCannotStartShowsTheErrorBox() {
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    EditorDialogs toMissingFolder;
    toMissingFolder.print = [this](QWidget*, QPrinter& printer, const QString&) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      // Nothing makes the folder "missing", so the printer can't create its output file even
      // though the dialog was accepted.
      printer.setOutputFileName(Path("missing/out.pdf"));
      return true;
    };
    const ScopedEditorDialogs failingPrinter(toMissingFolder);
    editor->SpeedButton2Click();
    QCOMPARE(boxes->shown.size(), size_t(1));
    QCOMPARE(boxes->shown[0].icon, QMessageBox::Critical);
    QVERIFY(boxes->shown[0].text.contains(Path("missing/out.pdf")));
  }
};

// QTEST_MAIN sets up the application object that the editor's widgets need. As the Q_OBJECT class
// is declared in a .cpp file, its moc output is included after it.
QTEST_MAIN(EditorPrintTest)
#include "EditorPrintTest.moc"
