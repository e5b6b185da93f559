#pragma once
// The program's one top-level window: fixed size, centred, closable and
// minimisable but not resizable. A close request is remembered for the
// composition loop to act on; it does not close the window.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace twomover {

struct WindowPlacement {
  QRect frame;   // the outer rectangle, frame included
  QSize client;  // what is left inside the frame
};

// Centres a window whose client area is `client` and whose frame adds `frame` on
// `screen`, rounding down. An outer size larger than the screen's is cut to the
// screen's first, so that such a window starts at the screen's edge.
WindowPlacement placeWindow(const QRect& screen, const QSize& client, const QMargins& frame);

class MainWindow : public QWidget {
 public:
  // The client area is 10 squares wide and 700 pixels high.
  explicit MainWindow(int cellSize);

  // Shows the window, centred on the primary screen. False when there is no screen
  // to show it on.
  bool open();
  bool closeRequested() const { return closeRequested_; }

  static QSize clientSizeFor(int cellSize) { return {10 * cellSize, 700}; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void place(const QMargins& frame);

  QSize clientSize_;
  bool closeRequested_ = false;
};

}  // namespace twomover
