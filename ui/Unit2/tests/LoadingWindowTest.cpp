/*
 * Checks the loading window, its gauge and the services adapter on real widgets, with a fake main
 * window and a recorder of message boxes. Qt Test runs init and cleanup around each test function
 * and each data row, so the title and the recorder start fresh. The fake main window and the
 * settings are members of the test object and keep their state from one test to the next.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QEvent>
#include <QImage>
#include <QTest>

#include "ui/Unit2/Gauge.h"
#include "ui/Unit2/LoadingWindowServices.h"
#include "ui/Unit2/Unit2.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava;
using namespace ortava::ui;

namespace {

struct FakeMainWindow : MainWindowServices {
  // Index 0 is a filler, so that tasks 1 to 3 index the array directly. Task 2 alone is off among
  // them, which tells a forwarded answer from a constant one.
  bool enabled[4] = {false, true, false, true};
  std::vector<int> marked;
  bool IsTaskEnabled(int task) override { return enabled[task]; }
  void MarkResultPanel(int task) override { marked.push_back(task); }
};

// Notes the gauge's percentage at every paint it really receives.
struct PaintRecorder : QObject {
  std::vector<int> percents;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter runs before the gauge's own paintEvent, but Step has stored the new progress by
    // then, so this is the percentage about to be painted.
    if (event->type() == QEvent::Paint) percents.push_back(static_cast<Gauge*>(watched)->PercentDone());
    // False passes the event on; true would keep the gauge from painting.
    return false;
  }
};

// Pixels of the area that are nearly the colour (text is drawn smoothed).
int CountPixels(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  // Grey levels are compared: for black, levels 0 to 59 count, for white 196 to 255.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      count += std::abs(qGray(image.pixel(x, y)) - qGray(colour)) < 60;
  return count;
}

}  // namespace

class LoadingWindowTest : public QObject {
  Q_OBJECT

  FakeMainWindow mainWindow;
  ComputationSettings settings;
  std::optional<BoxRecorder> boxes;

 private slots:
  void init() {
    SetApplicationTitle(QStringLiteral("Ortava"));
    boxes.emplace();
  }
  void cleanup() {
    // The windows that OpenLoadingWindow made without an owner are deleted here. The list is a
    // copy, so deleting does not disturb the loop.
    for (QWidget* window : QApplication::topLevelWidgets()) delete window;
    boxes.reset();
  }

  void fullLoadRepaintsOncePerWholePercent() {
    TForm2 window(settings, mainWindow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The paints that come with showing the window are handled before the filter is installed;
    // otherwise they would be recorded too.
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    window.Gauge1->installEventFilter(&recorder);

    for (int step = 1; step <= 962001; ++step) {
      window.StepProgress();
      // 100 × 189999 / 190000 lies just below 100 and is cut to 99; the next step reaches 100.
      if (step == 189999) QCOMPARE(window.Gauge1->PercentDone(), 99);
      if (step == 190000) QCOMPARE(window.Gauge1->PercentDone(), 100);
    }

    // The list starts at 1 because 0 % was painted before recording began. Exactly a hundred
    // entries also prove that the steps within one percent, and the 772,001 steps past the
    // maximum, painted nothing.
    std::vector<int> expected;
    for (int percent = 1; percent <= 100; ++percent) expected.push_back(percent);
    QCOMPARE(recorder.percents, expected);  // painted at once, with no event loop running
    QCOMPARE(window.Gauge1->Progress(), 190000);
  }

  void gaugeTellsAssistiveTechnologyItsPercentage() {
    TForm2 window(settings, mainWindow);
    // The window is never shown in this test: the interface reads the gauge's counter, not its
    // pixels.
    QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(window.Gauge1);
    QCOMPARE(gauge->role(), QAccessible::ProgressBar);
    QCOMPARE(gauge->text(QAccessible::Name), QStringLiteral("Czytanie geoidy"));
    QCOMPARE(gauge->valueInterface()->currentValue(), QVariant(0));
    QCOMPARE(gauge->valueInterface()->maximumValue(), QVariant(100));

    // One percent takes 1900 steps, so 3800 steps give exactly 2 %.
    for (int step = 0; step < 3800; ++step) window.StepProgress();
    QCOMPARE(gauge->valueInterface()->currentValue(), QVariant(2));
    QCOMPARE(gauge->text(QAccessible::Value), QStringLiteral("2%"));
    window.Gauge1->Clear();
    QCOMPARE(gauge->valueInterface()->currentValue(), QVariant(0));

    QCOMPARE(QAccessible::queryAccessibleInterface(window.Button1)->text(QAccessible::Name),
             QStringLiteral("OK"));
  }

  // The percentage is painted black where the bar is empty and white where it is filled.
  void percentageTakesTheColourOppositeToTheBar_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QRgb>("text");
    // The two ends of the range are used because there one colour fills the whole bar and the
    // other belongs to the text alone.
    QTest::newRow("empty bar") << 0 << qRgb(255, 255, 255) << qRgb(0, 0, 0);
    QTest::newRow("full bar") << 190000 << qRgb(0, 0, 0) << qRgb(255, 255, 255);
  }
  void percentageTakesTheColourOppositeToTheBar() {
    QFETCH(int, steps);
    QFETCH(QRgb, background);
    QFETCH(QRgb, text);
    Gauge gauge;
    gauge.resize(215, 20);
    gauge.SetMaxValue(TForm2::kGaugeMaximum);
    for (int i = 0; i < steps; ++i) gauge.Step();
    // grab() renders the gauge without showing it. In RGB32 every pixel reads back as opaque, so
    // it can be compared directly with a qRgb value.
    const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));  // the border
    QCOMPARE(image.pixel(214, 19), qRgb(0, 0, 0));
    const QRect nearTheEnds(2, 2, 40, 16);  // no text there
    // All 40 × 16 = 640 pixels have to be near the background colour.
    QCOMPARE(CountPixels(image, nearTheEnds, background), nearTheEnds.width() * nearTheEnds.height());
    QVERIFY(CountPixels(image, QRect(80, 2, 55, 16), text) > 10);  // the centred percentage
  }

  void opensANewCentredWindowWithTheLatestSettings() {
    // Both calls get the same settings object, so the second overwrites the folder and frame that
    // the first stored there.
    TForm2* first = OpenLoadingWindow("/data/one", FrameOption::Etrf89PL, settings, mainWindow, nullptr);
    QCOMPARE(ApplicationTitle(), QStringLiteral("ORTAVA"));
    TForm2* second = OpenLoadingWindow("/data/two", FrameOption::Etrf2000, settings, mainWindow, nullptr);
    QVERIFY(first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(!first->isModal());
    QCOMPARE(settings.folder, std::filesystem::path("/data/two"));
    QCOMPARE(settings.frame, FrameOption::Etrf2000);

    QCOMPARE(second->windowTitle(), QStringLiteral("Czytanie geoidy"));
    QCOMPARE(second->size(), QSize(215, 46));
    QCOMPARE(second->Gauge1->geometry(), QRect(0, 0, 215, 20));
    QCOMPARE(second->Gauge1->Progress(), 0);
    QCOMPARE(second->Button1->geometry(), QRect(78, 26, 61, 20));
    QCOMPARE(second->Button1->text(), QStringLiteral("OK"));
    QCOMPARE(second->Gauge1->focusPolicy(), Qt::NoFocus);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so an offset of up to 2, horizontal and vertical added together,
    // is accepted.
    QVERIFY((second->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
  }

  void servicesReachTheBoxesTheMainWindowAndThisWindow() {
    TForm2 window(settings, mainWindow);
    window.show();
    LoadingWindowServices services(window, mainWindow);
    // Marks from an earlier test would still be here, and the comparison below expects task 3
    // alone.
    mainWindow.marked.clear();

    services.ShowNotice("/x/bl->/x/bln");
    services.ShowNotice(" koniec obliczeń ");  // UTF-8 from the runner
    services.ShowInformation("*** Brak zbioru danych ");
    QCOMPARE(boxes->shown.size(), size_t(3));
    // The test before this one sets the title to "ORTAVA"; the mixed case here comes from init,
    // which sets it anew.
    QCOMPARE(boxes->shown[0].caption, QStringLiteral("Ortava"));
    QCOMPARE(boxes->shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes->shown[1].text, QStringLiteral(" koniec obliczeń "));
    QCOMPARE(boxes->shown[2].caption, QStringLiteral("Information"));
    QCOMPARE(boxes->shown[2].icon, QMessageBox::Information);

    QVERIFY(services.IsTaskEnabled(1) && !services.IsTaskEnabled(2) && services.IsTaskEnabled(3));
    services.MarkResultPanel(3);
    QCOMPARE(mainWindow.marked, std::vector<int>{3});

    services.StepProgress();
    // The raw progress is compared, since a single step leaves the percentage at 0.
    QCOMPARE(window.Gauge1->Progress(), 1);
    services.CloseLoadingWindow();
    QVERIFY(window.isHidden());
  }
};

// The macro supplies main() with the application object that widgets need. The .moc include after
// it is required because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(LoadingWindowTest)
#include "LoadingWindowTest.moc"
