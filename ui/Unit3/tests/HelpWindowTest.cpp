/*
 * Tests the help text as a list of lines and the window that shows it. The text tests read
 * HelpTextLines without opening a window; the window tests open theirs with OpenHelpWindow and
 * compare the box with those same lines. A closed window is deleted by a posted event, so a test
 * that closes one delivers that event before it checks its QPointer.
 */
#include <memory>

#include <QAccessible>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "ui/Unit3/HelpText.h"
#include "ui/Unit3/Unit3.h"

using namespace ortava::ui;

namespace {

// Looks the box up by object name, since the window keeps its pointer private; nullptr if there is
// none.
QPlainTextEdit* MemoOf(TForm3* window) { return window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

// Index of the first line of `block` where it stands as consecutive lines of `text`, or -1.
qsizetype FindBlock(const QStringList& text, const QStringList& block) {
  // The last start leaves room for the whole block: 7 lines in a text of 200 are tried up to index
  // 193. A block longer than the text is never compared.
  for (qsizetype i = 0; i + block.size() <= text.size(); ++i) {
    if (text.mid(i, block.size()) == block) return i;
  }
  return -1;
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and data row, failed ones included, so a window
  // left open by an early return does not reach the next test.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
  }

  void helpTextHasItsShape() {
    const QStringList lines = HelpTextLines();
    // Stands first because it guards the indexing below: an unreadable resource gives an empty
    // list, and the test returns here.
    QVERIFY2(lines.size() >= 200 && lines.size() <= 260, qPrintable(QString::number(lines.size())));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      // Characters, not UTF-16 units or bytes: Polish letters count once.
      QVERIFY2(lines[i].toUcs4().size() <= 78,
               qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(lines[i])));
    }
    // Exactly ten closing empty lines: of 230 lines, 220 to 229 must be empty and 219 must not.
    for (qsizetype i = lines.size() - 10; i < lines.size(); ++i) QVERIFY(lines[i].isEmpty());
    QVERIFY(!lines[lines.size() - 11].isEmpty());
    QVERIFY(lines.first().contains(QStringLiteral("TELLUMAP-2008Z")));
    QVERIFY(lines.first().contains(QStringLiteral("tellumap_2008Z w wersji 2.0")));
    const QRegularExpression rule(QStringLiteral("^ _{60,}$"));
    QVERIFY(rule.match(lines.at(1)).hasMatch());  // under the title
  }

  // The headings in order, each underlined by "=" as long as itself; a wrongly
  // decoded resource would break the Polish headings.
  // One address for the model's page: the main window shows the one given here.
  void helpTextGivesTheModelsAddress() {
    // Counts the lines that contain the address.
    QCOMPARE(HelpTextLines().filter(QLatin1String(kGlobalModelAddress)).size(), 1);
  }

  void headingsStandInOrderUnderlined() {
    const QStringList lines = HelpTextLines();
    const QStringList headings = {
        QStringLiteral(" INFORMACJE OGÓLNE O MODELU"),
        QStringLiteral(" FUNKCJE PROGRAMU TELLUMAP_2008Z"),
        QStringLiteral(" ZASADA DZIAŁANIA"),
        QStringLiteral(" EDYCJA ZBIORÓW"),
    };
    qsizetype previous = -1;
    for (const QString& heading : headings) {
      const qsizetype at = lines.indexOf(heading);
      QVERIFY2(at > previous, qPrintable(heading));
      // The leading space is kept and not underlined: " EDYCJA ZBIORÓW" has 15 characters, so 14
      // signs follow the space.
      QCOMPARE(lines.at(at + 1), QStringLiteral(" ") + QString(heading.size() - 1, QLatin1Char('=')));
      previous = at;
    }
  }

  // Each row runs the test below once; the column's name and type must match its QFETCH.
  void exampleLinesStandExactly_data() {
    QTest::addColumn<QStringList>("block");
    QTest::newRow("bl") << QStringList{
        "            [ Nr      B              L ]",
        " ------------------------------------------------------------",
        "            A100 51 32 19.85593 19 36  3.24319",
        "            A101 51 32 13.75670 19 36  4.91254",
        "            A102 51 33  3.42279 19 36 23.41994",
        "            A103 51 33 16.39394 19 36 24.82069",
        " ------------------------------------------------------------",
    };
    QTest::newRow("bln") << QStringList{
        "            [ Nr      B              L           N'89 ]",
        " -------------------------------------------------------------------",
        "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-89(PL)",
        "            A101 51 32 13.75670 19 36  4.91254  34.488  ETRF-89(PL)",
        "            A102 51 33  3.42279 19 36 23.41994  34.426  ETRF-89(PL)",
        "            A103 51 33 16.39394 19 36 24.82069  34.410  ETRF-89(PL)",
        " -------------------------------------------------------------------",
    };
    QTest::newRow("result-line prefixes") << QStringList{
        "   *** Błędny rekord: <cały wiersz rekordu>",
    };
    QTest::newRow("outside line") << QStringList{
        "   A100 *** punkt poza obszarem dopuszczalnym (1)",
    };
  }
  void exampleLinesStandExactly() {
    QFETCH(QStringList, block);
    QVERIFY(FindBlock(HelpTextLines(), block) >= 0);
  }

  void windowHasItsFrame() {
    // A QPointer turns null when the window is deleted, which the last check relies on.
    QPointer<TForm3> window = OpenHelpWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Pomoc"));
    QCOMPARE(window->size(), QSize(577, 348));
    QCOMPARE(window->minimumSize(), window->maximumSize());  // fixed size
    // Holds only where the screen has room for the window there: at least 769 by 455 pixels, plus
    // the frame.
    QCOMPARE(window->pos(), QPoint(192, 107));
    QCOMPARE(window->windowModality(), Qt::NonModal);
    const Qt::WindowFlags flags = window->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));

    // Closing releases the window, without a question.
    QVERIFY(window->close());
    // Closing only posts the deletion, and no event loop runs here to carry it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
  }

  void memoShowsTheTextAsItShould() {
    TForm3* window = OpenHelpWindow();
    QPlainTextEdit* memo = MemoOf(window);
    QVERIFY(memo);
    QCOMPARE(memo->geometry(), window->rect());
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(0, 255, 255));
    // This is the family asked for, so it matches even where another font stands in.
    QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(memo->font().pointSize(), 8);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(QAccessible::queryAccessibleInterface(memo)->text(QAccessible::Name),
             QStringLiteral("Tekst pomocy"));

    // Every line, the closing empty ones included, shown from the first.
    const QStringList lines = HelpTextLines();
    // One block per line, as the joined text has no line end after the last.
    QCOMPARE(memo->blockCount(), int(lines.size()));
    QCOMPARE(memo->toPlainText(), lines.join(QLatin1Char('\n')));
    QCOMPARE(memo->textCursor().position(), 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    // The text must overflow the view, or a scroll position of 0 would prove nothing.
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
  }

  void windowsOpenAtOnePlaceAndKeepTheirOwnText() {
    QPointer<TForm3> first = OpenHelpWindow();
    QPointer<TForm3> second = OpenHelpWindow();
    QVERIFY(first != second);
    QCOMPARE(second->pos(), first->pos());
    const QString helpText = HelpTextLines().join(QLatin1Char('\n'));

    // The caret starts at position 0, so the typed word lands before the text.
    QTest::keyClicks(MemoOf(second), QStringLiteral("notatka"));
    QCOMPARE(MemoOf(second)->toPlainText(), QStringLiteral("notatka") + helpText);
    QCOMPARE(MemoOf(first)->toPlainText(), helpText);

    // Closing the edited one leaves the other; a later window shows the text unchanged.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
    QVERIFY(first->isVisible());
    QCOMPARE(MemoOf(OpenHelpWindow())->toPlainText(), helpText);
  }
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
