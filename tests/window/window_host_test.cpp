#include "window/window_host.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <sstream>

#include "test_support.h"
#include "window_test_support.h"

namespace twomover {
namespace {

struct Host : testing::UsesQt {
  Host() : state(testing::newState()), window(60), host(window, view, err) {
    window.open();
    view.layout(60, 0);
  }
  std::unique_ptr<SearchState> state;
  std::ostringstream err;
  SquarePictures pictures = testing::flatPictures(60);
  MainWindow window;
  BoardView view{window, pictures};
  WindowHost host;
};

TEST(WindowHost, PollSeesACloseRequestWithoutWaiting) {
  Host h;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(h.host.closeRequested());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  // As a window manager's close button would: the request waits in the queue.
  QTimer::singleShot(0, &h.window, [&] { h.window.close(); });
  EXPECT_TRUE(h.host.closeRequested());
  EXPECT_TRUE(h.window.isVisible());
  EXPECT_TRUE(h.host.closeRequested());  // and stays requested
}

TEST(WindowHost, PauseLastsItsTime) {
  Host h;
  const auto start = std::chrono::steady_clock::now();
  h.host.sleepMilliseconds(300);
  const auto slept = std::chrono::steady_clock::now() - start;
  EXPECT_GE(slept, std::chrono::milliseconds(300));
  EXPECT_LT(slept, std::chrono::milliseconds(1500));
  EXPECT_FALSE(h.host.closeRequested());
}

// Closing the window during a pause of ten seconds ends it; the next poll sees the request.
TEST(WindowHost, ACloseDuringThePauseEndsIt) {
  Host h;
  QTimer::singleShot(50, &h.window, [&] { h.window.close(); });
  const auto start = std::chrono::steady_clock::now();
  h.host.sleepMilliseconds(10000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(h.window.isVisible());
  EXPECT_TRUE(h.host.closeRequested());
}

TEST(WindowHost, LabelsByNumberAndBoardDrawing) {
  Host h;
  h.host.setLabelText(kProblemCountLabel, "Всего задач - 12 (не сохранено)");
  h.host.setLabelText(kPositionCountLabel, "Сгенерировано  позиций - 100 / 300");
  EXPECT_EQ(h.view.control(93)->text, QString::fromUtf8("Всего задач - 12 (не сохранено)"));
  EXPECT_EQ(h.view.control(99)->text, QString::fromUtf8("Сгенерировано  позиций - 100 / 300"));

  h.state->board = parsePlacement("4k3/8/8/8/8/8/8/3Q2K1");
  h.host.drawBoard(h.state->board);
  EXPECT_EQ(h.view.control(32)->picture, 21);
  EXPECT_EQ(QColor(h.window.grab().toImage().pixel(4 * 60 + 30, 8 * 60 + 30)), testing::flatColour(21));
}

TEST(WindowHost, AFailedSaveIsSaidOnTheErrorStream) {
  Host h;
  h.host.problemStored({h.state->board, 4, "8/8/8/8/8/8/8/8 w - - 0 1", "Rd1", false, "cannot write /x/sadachi.pos: full"});
  EXPECT_TRUE(h.host.lastSaveFailed());
  EXPECT_EQ(h.err.str(), "twomover: problem 4 not saved yet: cannot write /x/sadachi.pos: full\n");
  h.host.problemStored({h.state->board, 4, "8/8/8/8/8/8/8/8 w - - 0 1", "Rd1", true, ""});
  EXPECT_FALSE(h.host.lastSaveFailed());
}

}  // namespace
}  // namespace twomover
