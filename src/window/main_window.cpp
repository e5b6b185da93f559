#include "window/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace twomover {
namespace {

// Centres one dimension; returns the outer start and the (possibly cut) outer length.
std::pair<int, int> centre(int screenStart, int screenLength, int outerLength) {
  const int length = std::min(outerLength, screenLength);
  return {screenStart + (screenLength - length) / 2, length};
}

}  // namespace

WindowPlacement placeWindow(const QRect& screen, const QSize& client, const QMargins& frame) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const auto [left, width] = centre(screen.x(), screen.width(), client.width() + frameWidth);
  const auto [top, height] = centre(screen.y(), screen.height(), client.height() + frameHeight);
  return {QRect(left, top, width, height), QSize(std::max(0, width - frameWidth), std::max(0, height - frameHeight))};
}

MainWindow::MainWindow(int cellSize) : clientSize_(clientSizeFor(cellSize)) {
  setWindowTitle(QString::fromUtf8("Мат в 2 хода"));
  // Title bar with its menu, close and minimise buttons; no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(clientSize_);
}

void MainWindow::place(const QMargins& frame) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const WindowPlacement placement = placeWindow(screen->geometry(), clientSize_, frame);
  // A fixed size is also what tells the window manager not to offer resizing.
  setFixedSize(placement.client);
  move(placement.frame.topLeft());
}

bool MainWindow::open() {
  if (QGuiApplication::primaryScreen() == nullptr) return false;
  place(QMargins());
  showNormal();
  // Only a shown window has a frame; centre again once the window manager has told its size.
  QCoreApplication::processEvents();
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  if (!frame.isNull()) place(frame);
  repaint();
  return windowHandle() != nullptr && isVisible();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  closeRequested_ = true;
}

}  // namespace twomover
