// The windows at the screen's scale. Run on the offscreen platform with a
// 96-dpi and with a 192-dpi screen (screen-*dpi.json, as a desktop with
// Xft.dpi 192 gives), ORTAVA_TEST_SCALE telling the ratio expected: every
// fixed window keeps its size in the layout's pixels and is drawn that many
// times as large, and its texts with it, so that nothing re-flows.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "ui/Unit1/Unit1.h"
#include "ui/Unit2/Unit2.h"
#include "ui/Unit3/HelpText.h"
#include "ui/Unit3/Unit3.h"
#include "ui/Unit4/Unit4.h"
#include "ui/common/ScreenScale.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava::ui;

namespace {

// The pixels of a font of `points` at the layout's 96 dpi.
int PixelsAt96Dpi(int points) { return qRound(points * 96.0 / 72.0); }

}  // namespace

class ScaleTest : public QObject {
  Q_OBJECT

  const qreal scale = qEnvironmentVariable("ORTAVA_TEST_SCALE").toDouble();
  QTemporaryDir folder;
  BoxRecorder boxes;

  void DrawnAtTheScale(QWidget* window, QSize size) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), size);
    QCOMPARE(window->windowHandle()->devicePixelRatio(), scale);
  }

 private slots:
  void initTestCase() {
    QVERIFY2(scale > 0, "ORTAVA_TEST_SCALE not set");
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), scale);
  }

  void fixedWindowsKeepTheirSizesAtTheScreensScale() {
    TForm1 main(folder.path().toStdString());
    DrawnAtTheScale(&main, QSize(757, 567));
    // The texts in pixels and in points follow the same scale.
    QCOMPARE(QFontInfo(main.font()).pixelSize(), 13);
    QCOMPARE(QFontInfo(main.StatusBar1->font()).pixelSize(),
             PixelsAt96Dpi(main.StatusBar1->font().pointSize()));
    QVERIFY(main.StatusBar1->height() == 37);

    main.RadioButton1->click();
    main.BitBtn1Click();
    DrawnAtTheScale(main.findChild<TForm2*>(), QSize(215, 46));

    TForm3* help = OpenHelpWindow();
    DrawnAtTheScale(help, QSize(577, 348));
    // The help text's lines, of at most 78 characters, fit the box unwrapped.
    auto* memo = help->findChild<QPlainTextEdit*>();
    QCOMPARE(QFontInfo(memo->font()).pixelSize(), PixelsAt96Dpi(8));
    const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
    for (const QString& line : HelpTextLines())
      QVERIFY2(QFontMetricsF(memo->font()).horizontalAdvance(line) <= room, qPrintable(line));
    delete help;
  }

  // Each window at its designed place where it fits there, else moved onto
  // the screen whole, at its size, and its place not forced on a window manager.
  void windowsLieWhollyOnTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto onScreen = [&](QWidget* window, QPoint designed, QSize size) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      QCOMPARE(window->size(), size);
      const QRect outer(window->frameGeometry().topLeft(), window->size().grownBy(kDesignedFrame));
      QVERIFY2(screen.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4 beyond %5x%6")
                                                      .arg(outer.x())
                                                      .arg(outer.y())
                                                      .arg(outer.width())
                                                      .arg(outer.height())
                                                      .arg(screen.width())
                                                      .arg(screen.height())));
      const bool fitsAtItsPlace = screen.contains(QRect(designed, outer.size()));
      QCOMPARE(window->frameGeometry().topLeft() == designed, fitsAtItsPlace);
      QCOMPARE(window->testAttribute(Qt::WA_Moved), fitsAtItsPlace);
    };
    TForm1 main(folder.path().toStdString());
    onScreen(&main, {260, 174}, {757, 567});
    TForm3* help = OpenHelpWindow();
    onScreen(help, {192, 107}, {577, 348});
    delete help;
  }

  void editorTextsFitTheirControls() {
    TForm4* editor = OpenInEditor(folder.filePath(QStringLiteral("bl")).toStdString());
    QCOMPARE(editor->windowHandle()->devicePixelRatio(), scale);
    auto* close = editor->findChild<QToolButton*>(QStringLiteral("SpeedButton12"));
    QCOMPARE(close->width(), 106);
    QVERIFY(close->fontMetrics().horizontalAdvance(close->text()) < close->width() - 8);
    QCOMPARE(QFontInfo(editor->findChild<QPlainTextEdit*>()->font()).pixelSize(), PixelsAt96Dpi(8));
    TForm4::DiscardAll();
  }
};

int main(int argc, char** argv) {
  FollowTheScreensScale();  // as the program starts
  QApplication application(argc, argv);
  ScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ScaleTest.moc"
