#include "window/window_app.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "composer/composing_run.h"
#include "files/collection.h"
#include "files/files_test_support.h"
#include "files/settings.h"
#include "rules/fen.h"
#include "window_test_support.h"

namespace twomover {
namespace {

RunRequest request(const std::filesystem::path& dir, std::uint64_t seed) {
  RunRequest r;
  r.dir = dir;
  r.seed = seed;
  return r;
}

using testing::TempDir;

// Sets or unsets environment variables for one test and puts them back afterwards.
class Environment {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(StartDirectory, EndsInExactlyOneSeparator) {
  EXPECT_EQ(startDirectoryOf("/tmp/problems"), "/tmp/problems/");
  EXPECT_EQ(startDirectoryOf("/tmp/problems/"), "/tmp/problems/");
  EXPECT_EQ(startDirectoryOf("/"), "/");
  EXPECT_EQ(startDirectoryOf("."), std::filesystem::current_path().string() + "/");
}

TEST(DisplayAvailable, AnyNamedDisplayOrPlatform) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* platform;
    bool available;
  };
  const Case cases[] = {{nullptr, nullptr, nullptr, false}, {"", "", "", false},
                        {":0", nullptr, nullptr, true},     {nullptr, "wayland-0", nullptr, true},
                        {nullptr, nullptr, "offscreen", true}};
  for (const Case& c : cases) {
    Environment environment;
    environment.set("DISPLAY", c.display);
    environment.set("WAYLAND_DISPLAY", c.wayland);
    environment.set("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(displayAvailable(), c.available) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-")
                                               << " " << (c.platform ? c.platform : "-");
  }
}

QWidget* theWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) return widget;
  return nullptr;
}

QString labelText(QWidget* window, QPoint at) {
  auto* label = dynamic_cast<QLabel*>(window->childAt(at));
  return label ? label->text() : QString();
}

// Start-up as the program runs it, with a loop in place of the composer that looks
// at the window, draws one position and waits for the close request.
TEST(RunWindowedComposer, StartsUpShowsTheCollectionAndEndsOnClose) {
  testing::testApplication();
  TempDir dir;
  testing::writeFlatPictures(dir.path(), 120);
  std::string collection;
  for (int i = 0; i < 57; ++i) collection += formatProblemRecord(parsePlacement("4k3/8/8/8/8/8/8/4K3"), "Computer") + "\r\n";
  dir.write("sadachi.pos", collection);

  struct Seen {
    bool ran = false;
    QString title;
    QSize client;
    QString problems;
    QString positions;
    QColor queenSquare;
    std::int32_t cellSize = 0;
    std::string author;
    int polls = 0;
  } seen;
  std::ostringstream err;
  const RunStatus status = runWindowedComposer(
      request(dir.path(), 7), err,
      [&](EngineState& state, ComposerHost& host, ComposingRun& run) {
        seen.ran = true;
        QWidget* window = theWindow();
        if (window == nullptr) {
          ADD_FAILURE() << "no window";
          return;
        }
        seen.title = window->windowTitle();
        seen.client = window->size();
        seen.problems = labelText(window, {330, 35});
        seen.positions = labelText(window, {70, 35});
        seen.cellSize = state.settings.cellSize;
        seen.author = run.author();
        state.search.board = parsePlacement("4k3/8/8/8/8/8/8/3Q2K1");
        host.drawBoard(state.search.board);
        seen.queenSquare = window->grab().toImage().pixel(4 * 60 + 30, 8 * 60 + 30);
        QTimer::singleShot(20, window, [window] { window->close(); });
        while (!host.closeRequested() && seen.polls < 1000000) ++seen.polls;
      });

  EXPECT_EQ(status, RunStatus::kOk);
  EXPECT_TRUE(seen.ran);
  EXPECT_EQ(seen.title, QString::fromUtf8("Мат в 2 хода"));
  EXPECT_EQ(seen.client, QSize(600, 700));
  EXPECT_EQ(seen.problems, QString::fromUtf8("Всего задач - 57"));
  EXPECT_EQ(seen.positions, QString::fromUtf8("Сгенерировано  0  позиций"));
  EXPECT_EQ(seen.cellSize, 60);
  EXPECT_EQ(seen.author, "Computer");
  // Scaled from 120 to 60 pixels, a flat picture keeps its colour.
  EXPECT_EQ(seen.queenSquare, testing::flatColour(21));
  EXPECT_GT(seen.polls, 0);
  EXPECT_NE(err.str().find("set_figure.txt did not exist; created it with default settings"), std::string::npos)
      << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir / "set_figure.txt"));
  EXPECT_EQ(theWindow(), nullptr) << "the window is closed at the end";
}

TEST(RunWindowedComposer, UnfitSettingsOrUnreadableFilesComposeNothing) {
  testing::testApplication();
  std::string settings;
  std::istringstream lines(defaultSettingsText());
  std::string line;
  for (int number = 1; number <= kSettingsLineCount && std::getline(lines, line); ++number)
    settings += (number == 11 ? std::string("0") : line.substr(0, line.find('\r'))) + "\r\n";

  struct Case {
    const char* what;
    bool unfitSettings;
    bool collectionIsADirectory;
    RunStatus status;
    const char* message;
  };
  const Case cases[] = {
      {"square size 0", true, false, RunStatus::kBadInput, "line 11 (cellSize)"},
      {"collection unreadable", false, true, RunStatus::kIoError, "sadachi.pos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.unfitSettings) dir.write("set_figure.txt", settings);
    if (c.collectionIsADirectory) std::filesystem::create_directory(dir / "sadachi.pos");
    bool ran = false;
    std::ostringstream err;
    EXPECT_EQ(runWindowedComposer(request(dir.path(), 1), err,
                                  [&](EngineState&, ComposerHost&, ComposingRun&) { ran = true; }),
              c.status);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(theWindow(), nullptr);
  }
}

// The kind of problem asked for on the command line reaches the window's run, which
// its composers read it from.
TEST(RunWindowedComposer, TheRunTakesTheKindOfProblemAsked) {
  testing::testApplication();
  TempDir dir;
  RunRequest r = request(dir.path(), 1);
  r.limits.kind = VerdictKind::kThreat;
  std::optional<VerdictKind> seen;
  std::ostringstream err;
  const auto loop = [&](EngineState&, ComposerHost&, ComposingRun& run) { seen = run.problemKind(); };
  EXPECT_EQ(runWindowedComposer(r, err, loop), RunStatus::kOk) << err.str();
  EXPECT_EQ(seen, VerdictKind::kThreat);
}

// A window run ends with the lines a terminal run ends with: the progress line and
// which goals the sound problems missed (a run that ends itself closes its window).
TEST(RunWindowedComposer, EndsWithTheSummaryTheTerminalPrints) {
  testing::testApplication();
  TempDir dir;
  RunRequest r = request(dir.path(), 1);
  r.limits.goals.dualFree = true;
  std::ostringstream err;
  const auto loop = [&](EngineState& state, ComposerHost& host, ComposingRun&) {
    state.composer.positionsGenerated = 4200;
    StoredProblem stored;
    stored.fen = "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1";
    stored.key = "Kb3";
    host.problemStored(stored);
    GoalMisses misses;
    misses.add(Goal::kDualFree);
    host.problemMissedGoals(r.limits.goals, misses);
  };
  ASSERT_EQ(runWindowedComposer(r, err, loop), RunStatus::kOk) << err.str();
  const std::string text = err.str();
  EXPECT_NE(text.find("4200 positions, "), std::string::npos) << text;
  EXPECT_NE(text.find("/s, 1 problem kept of 2 sound, "), std::string::npos) << text;
  EXPECT_NE(text.find("\n1 sound problem missed a goal and was not stored (--dual-free: 1)\n"), std::string::npos)
      << text;
}

// Goals the settings can never meet are refused in the window as in the terminal:
// said why, status 2, no window, nothing written.
TEST(RunWindowedComposer, GoalsTheSettingsCannotMeetAreRefused) {
  testing::testApplication();
  TempDir dir;
  dir.write("set_figure.txt", "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nкороль\n100000\n2\n");
  for (const int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    RunRequest r = request(dir.path(), 1);
    r.limits.goals.noKingKey = true;
    r.jobs = jobs;
    bool ran = false;
    std::ostringstream err;
    EXPECT_EQ(runWindowedComposer(r, err, [&](EngineState&, ComposerHost&, ComposingRun&) { ran = true; }),
              RunStatus::kBadInput);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.str().find("--no-king-key refuses every problem"), std::string::npos) << err.str();
    EXPECT_EQ(theWindow(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "sadachi.pos"));
    EXPECT_FALSE(std::filesystem::exists(dir / ".sadachi.pos.lock"));
  }
}

// Behind the window several composers store through one writer, and their
// problems reach the window's thread in any order. Here the newest problem, whose
// save failed, arrives before the older one, whose save succeeded: the final save
// must follow the writer's own state, not that order.
TEST(RunWindowedComposer, FinalSaveFollowsTheWriterNotTheOrderProblemsArrive) {
  testing::testApplication();
  TempDir dir;
  dir.write("sadachi.pos", "");
  const Board older = parsePlacement("8/8/8/8/8/1k6/8/K1Q5");
  const Board newer = parsePlacement("8/8/8/8/8/2k5/8/K2Q4");
  std::ostringstream err;
  const RunStatus status = runWindowedComposer(
      request(dir.path(), 3), err,
      [&](EngineState&, ComposerHost& host, ComposingRun& run) {
        run.keyPieceRule().settle(kQueen);
        const ComposingRun::Stored first = run.store(older, kQueen, 0);
        // A directory in the collection's place makes the next save fail.
        std::filesystem::rename(dir / "sadachi.pos", dir / "aside");
        std::filesystem::create_directory(dir / "sadachi.pos");
        const ComposingRun::Stored second = run.store(newer, kQueen, 0);
        std::filesystem::remove(dir / "sadachi.pos");
        std::filesystem::rename(dir / "aside", dir / "sadachi.pos");
        EXPECT_TRUE(first.save.ok);
        EXPECT_FALSE(second.save.ok);

        host.problemStored({newer, 2, boardToFen(newer), "Qd1", false, second.save.message});
        host.problemStored({older, 1, boardToFen(older), "Qc1", true, ""});
      });
  EXPECT_EQ(status, RunStatus::kOk) << err.str();
  EXPECT_EQ(dir.read("sadachi.pos"),
            formatProblemRecord(older, "Computer") + "\r\n" + formatProblemRecord(newer, "Computer") + "\r\n");
}

}  // namespace
}  // namespace twomover
