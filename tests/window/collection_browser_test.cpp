// The collection browser on a fixture collection, driven as a user drives it.
// Runs on the offscreen platform, and under Xvfb (browser_xvfb in tests/window).
#include "window/collection_browser.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "files/collection.h"
#include "library/export_formats.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/solver.h"
#include "test_support.h"
#include "window_test_support.h"

namespace twomover {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(TWOMOVER_TEST_DATA) / "browse";

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The key as the solver alone finds it, not through the judgement.
std::string solverKey(const Board& board) {
  auto state = testing::newState();
  state->board = board;
  solveMateInTwo(*state);
  return state->keyCount == 1 ? recordedKeyName(*state) : "";
}

struct Browser : testing::UsesQt {
  explicit Browser(const std::filesystem::path& dir = kFixture)
      : library(readLibrary(dir)),
        problems(judgeLibrary(library.problems)),
        browser(std::make_unique<CollectionBrowser>(problems, "test")) {
    browser->show();
  }
  const JudgedProblem& problem(int number) const {
    for (const JudgedProblem& p : problems)
      if (p.problem.number == number) return p;
    throw std::runtime_error("no problem " + std::to_string(number));
  }
  std::vector<int> scoresShown() const {
    std::vector<int> scores;
    for (const int number : browser->shownNumbers()) scores.push_back(problem(number).judgement.score);
    return scores;
  }
  Library library;
  std::vector<JudgedProblem> problems;
  std::unique_ptr<CollectionBrowser> browser;
};

TEST(CollectionBrowser, OneRowPerRecordAndTheSelectedKeyInTheSolution) {
  Browser b;
  const std::string bytes = readBytes(kFixture / "sadachi.pos");
  const std::size_t records = splitCollectionLines(bytes).size();
  ASSERT_EQ(records, 9u);
  EXPECT_TRUE(b.library.warnings.empty());
  EXPECT_EQ(b.browser->table()->rowCount(), static_cast<int>(records));
  for (int row = 0; row < b.browser->table()->rowCount(); ++row) {
    b.browser->table()->selectRow(row);
    const JudgedProblem* p = b.browser->selectedProblem();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(b.browser->table()->item(row, CollectionBrowser::kNumber)->text().toInt(), p->problem.number);
    const std::string fen = boardToFen(p->problem.board);
    const std::string key = solverKey(p->problem.board);
    ASSERT_FALSE(key.empty()) << fen;
    const std::string solution = b.browser->solutionPane()->toPlainText().toStdString();
    EXPECT_NE(solution.find("1." + key), std::string::npos) << solution;
    EXPECT_NE(solution.find(fen), std::string::npos);
    EXPECT_FALSE(b.browser->diagramView()->pixmap().isNull());
  }
}

TEST(CollectionBrowser, SortingByScoreOrdersTheRows) {
  Browser b;
  b.browser->table()->sortByColumn(CollectionBrowser::kScore, Qt::DescendingOrder);
  std::vector<int> scores = b.scoresShown();
  ASSERT_EQ(scores.size(), 9u);
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend()));
  b.browser->table()->sortByColumn(CollectionBrowser::kScore, Qt::AscendingOrder);
  scores = b.scoresShown();
  EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
  // The displayed cells agree with the order.
  for (int row = 0; row < 9; ++row)
    EXPECT_EQ(b.browser->table()->item(row, CollectionBrowser::kScore)->text().toInt(), scores[static_cast<std::size_t>(row)]);
  // Back by number.
  b.browser->table()->sortByColumn(CollectionBrowser::kNumber, Qt::AscendingOrder);
  EXPECT_EQ(b.browser->shownNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(CollectionBrowser, FiltersByLeastScoreAndByMerit) {
  Browser b;
  std::vector<int> scores = b.scoresShown();
  std::sort(scores.begin(), scores.end());
  // A threshold that keeps some and drops some, when the scores allow it.
  const int least = scores[scores.size() / 2];
  b.browser->minScoreBox()->setValue(least);
  const auto kept = static_cast<std::size_t>(std::count_if(scores.begin(), scores.end(), [&](int s) { return s >= least; }));
  EXPECT_EQ(b.browser->shownNumbers().size(), kept);
  for (const int s : b.scoresShown()) EXPECT_GE(s, least);
  ASSERT_NE(b.browser->selectedProblem(), nullptr);
  EXPECT_GE(b.browser->selectedProblem()->judgement.score, least);

  b.browser->minScoreBox()->setValue(0);
  QComboBox* merits = b.browser->meritBox();
  ASSERT_GT(merits->count(), 1) << "the fixture's problems have merits";
  for (int i = 1; i < merits->count(); ++i) {
    merits->setCurrentIndex(i);
    const std::string merit = merits->currentText().toStdString();
    const auto shown = b.browser->shownNumbers();
    EXPECT_FALSE(shown.empty()) << merit;
    std::size_t having = 0;
    for (const JudgedProblem& p : b.problems) {
      const bool has = std::find(p.judgement.merits.begin(), p.judgement.merits.end(), merit) != p.judgement.merits.end();
      if (has) ++having;
      EXPECT_EQ(std::find(shown.begin(), shown.end(), p.problem.number) != shown.end(), has)
          << merit << " " << p.problem.number;
    }
    EXPECT_EQ(shown.size(), having);
  }
  merits->setCurrentIndex(0);
  EXPECT_EQ(b.browser->shownNumbers().size(), 9u);
}

TEST(CollectionBrowser, KeyboardMovesTheSelectionAndCopiesTheSelectedProblem) {
  Browser b;
  QTableWidget* table = b.browser->table();
  table->setFocus();
  table->selectRow(0);
  table->setCurrentCell(0, 0);
  auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(table, &event);
  };
  for (int expected = 2; expected <= 4; ++expected) {
    key(Qt::Key_Down, Qt::NoModifier);
    ASSERT_NE(b.browser->selectedProblem(), nullptr);
    EXPECT_EQ(b.browser->selectedProblem()->problem.number, expected);
  }
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(b.browser->selectedProblem()->problem.number, 9);

  const JudgedProblem& nine = b.problem(9);
  b.browser->copyFen();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), boardToFen(nine.problem.board));
  b.browser->copyPopeye();
  const std::string popeye = QApplication::clipboard()->text().toStdString();
  EXPECT_EQ(popeye, popeyeInput(nine.problem.board, nine.problem.author));
  EXPECT_NE(popeye.find("Stipulation #2"), std::string::npos) << popeye;
}

TEST(CollectionBrowser, ReadsTheCollectionWithoutTouchingIt) {
  testing::TempDir dir;
  std::filesystem::copy_file(kFixture / "sadachi.pos", dir / "sadachi.pos");
  const auto before = std::filesystem::last_write_time(dir / "sadachi.pos");
  {
    Browser b(dir.path());
    b.browser->table()->sortByColumn(CollectionBrowser::kScore, Qt::DescendingOrder);
    b.browser->copyFen();
    b.browser->close();
    if (const char* shot = std::getenv("TWOMOVER_BROWSER_SCREENSHOT"); shot != nullptr && *shot != 0) {
      b.browser->resize(1280, 720);
      b.browser->show();
      b.browser->table()->selectRow(0);
      QCoreApplication::processEvents();
      EXPECT_TRUE(b.browser->grab().save(shot, "PNG")) << shot;
      b.browser->close();
    }
  }
  EXPECT_EQ(readBytes(dir / "sadachi.pos"), readBytes(kFixture / "sadachi.pos"));
  EXPECT_EQ(std::filesystem::last_write_time(dir / "sadachi.pos"), before);
  // No lock, no settings file, no temporary file.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"sadachi.pos"});
}

}  // namespace
}  // namespace twomover
