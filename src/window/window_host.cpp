#include "window/window_host.h"

#include "composer/stop_signals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <ostream>

namespace twomover {

WindowHost::WindowHost(MainWindow& window, BoardView& view, std::ostream& err)
    : window_(window), view_(view), err_(err) {}

bool WindowHost::closeRequested() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Ctrl-C or SIGTERM ends a windowed run like closing the window.
  return window_.closeRequested() || stopSignalled();
}

void WindowHost::setLabelText(int control, const std::string& text) {
  view_.setLabelText(control, QString::fromStdString(text));
}

void WindowHost::drawBoard(const EngineState& state) { view_.draw(state); }

void WindowHost::sleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // Labels set just before the pause must be on screen during it.
  window_.repaint();
  QEventLoop pause;
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
  pause.exec();
}

void WindowHost::problemStored(const EngineState& state, const std::string&, const std::string&, bool saved,
                               const std::string& error) {
  lastSaveFailed_ = !saved;
  if (!saved) err_ << "twomover: problem " << state.collection.problemCount << " not saved yet: " << error << "\n";
}

}  // namespace twomover
