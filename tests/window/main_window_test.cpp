#include "window/main_window.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "window_test_support.h"

namespace twomover {
namespace {

TEST(PlaceWindow, CentredRoundedDownAndCutToTheScreen) {
  struct Case {
    const char* what;
    QRect screen;
    QSize client;
    QMargins frame;
    QRect outer;
    QSize clientLeft;
  };
  const Case cases[] = {
      {"no frame", {0, 0, 1280, 1024}, {600, 700}, {}, {340, 162, 600, 700}, {600, 700}},
      {"frame counted in", {0, 0, 1280, 1024}, {600, 700}, {4, 24, 4, 4}, {336, 148, 608, 728}, {600, 700}},
      {"odd room rounds down", {0, 0, 1279, 1023}, {600, 700}, {}, {339, 161, 600, 700}, {600, 700}},
      {"second screen", {1920, 0, 1280, 1024}, {600, 700}, {}, {2260, 162, 600, 700}, {600, 700}},
      {"too wide", {0, 0, 1024, 768}, {4000, 700}, {4, 24, 4, 4}, {0, 20, 1024, 728}, {1016, 700}},
      {"too high", {0, 0, 800, 600}, {600, 700}, {}, {100, 0, 600, 600}, {600, 600}},
  };
  for (const Case& c : cases) {
    const WindowPlacement placement = placeWindow(c.screen, c.client, c.frame);
    EXPECT_EQ(placement.frame, c.outer) << c.what;
    EXPECT_EQ(placement.client, c.clientLeft) << c.what;
  }
}

TEST(MainWindow, FixedClientAreaTitleButtonsAndCentre) {
  testing::testApplication();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (const int cellSize : {60, 45}) {
    MainWindow window(cellSize);
    ASSERT_TRUE(window.open());
    const QSize client(10 * cellSize, 700);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized() || window.isMaximized());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Мат в 2 хода"));
    EXPECT_EQ(window.size(), client);
    // Fixed: the smallest and the largest size are the client size.
    EXPECT_EQ(window.minimumSize(), client);
    EXPECT_EQ(window.maximumSize(), client);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QRect outer = window.frameGeometry();
    EXPECT_EQ(outer.left() - screen.left(), (screen.width() - outer.width()) / 2);
    EXPECT_EQ(outer.top() - screen.top(), (screen.height() - outer.height()) / 2);
  }
}

TEST(MainWindow, CloseRequestIsRememberedAndTheWindowStays) {
  testing::testApplication();
  MainWindow window(60);
  ASSERT_TRUE(window.open());
  EXPECT_FALSE(window.closeRequested());
  EXPECT_FALSE(window.close());  // refused: the loop decides when to go
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.closeRequested());
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace twomover
