// The horizontal progress gauge of the loading window: a black bar on white
// inside a 1-pixel black border, with the whole percentage centred on it in
// the colour opposite to what lies beneath.
#pragma once

#include <QWidget>

namespace ortava::ui {

class Gauge : public QWidget {
  Q_OBJECT

 public:
  explicit Gauge(QWidget* parent = nullptr);

  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int maxValue);
  int Progress() const { return progress_; }
  // 100 × progress / maximum, cut to an integer.
  int PercentDone() const;

  // One step: the progress grows by one up to the maximum. The gauge repaints
  // at once, outside the event loop, whenever the whole percentage changes, so
  // that it advances while a long load holds the user-interface thread; any
  // other step costs no painting.
  void Step();
  // Back to 0 %, for another load.
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int maxValue_ = 100;
  int progress_ = 0;
};

}  // namespace ortava::ui
