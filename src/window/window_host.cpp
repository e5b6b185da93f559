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

void WindowHost::drawBoard(const Board& board) { view_.draw(board); }

void WindowHost::sleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // Labels set just before the pause must be on screen during it.
  window_.repaint();
  QEventLoop pause;
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
  // A close request or a stop signal ends the pause; the next poll reports it.
  QTimer stop;
  QObject::connect(&stop, &QTimer::timeout, &pause, [this, &pause] {
    if (window_.closeRequested() || stopSignalled()) pause.quit();
  });
  stop.start(50);
  pause.exec();
}

void WindowHost::problemStored(const StoredProblem& problem) {
  tally_.problemStored();
  lastSaveFailed_ = !problem.saved;
  if (!problem.saved)
    err_ << "twomover: problem " << problem.number << " not saved yet: " << problem.error << "\n";
}

void WindowHost::problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) {
  tally_.problemImproved(scoreBefore, scoreAfter);
}

void WindowHost::problemMissedGoals(const QualityGoals& goals, GoalMisses misses) {
  tally_.problemMissedGoals(goals, misses);
}

}  // namespace twomover
