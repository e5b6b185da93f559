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
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "files/collection.h"
#include "library/export_formats.h"
#include "quality/score.h"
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
  const QAbstractItemModel* rows = b.browser->table()->model();
  EXPECT_EQ(rows->rowCount(), static_cast<int>(records));
  for (int row = 0; row < rows->rowCount(); ++row) {
    b.browser->table()->selectRow(row);
    const JudgedProblem* p = b.browser->selectedProblem();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rows->index(row, ProblemTableModel::kNumber).data().toString().toInt(), p->problem.number);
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
  b.browser->table()->sortByColumn(ProblemTableModel::kScore, Qt::DescendingOrder);
  std::vector<int> scores = b.scoresShown();
  ASSERT_EQ(scores.size(), 9u);
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend()));
  b.browser->table()->sortByColumn(ProblemTableModel::kScore, Qt::AscendingOrder);
  scores = b.scoresShown();
  EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
  // The displayed cells agree with the order.
  for (int row = 0; row < 9; ++row)
    EXPECT_EQ(b.browser->table()->model()->index(row, ProblemTableModel::kScore).data().toString().toInt(),
              scores[static_cast<std::size_t>(row)]);
  // Back by number.
  b.browser->table()->sortByColumn(ProblemTableModel::kNumber, Qt::AscendingOrder);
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
    const std::string kind = merits->currentText().toStdString();
    const auto shown = b.browser->shownNumbers();
    EXPECT_FALSE(shown.empty()) << kind;
    std::size_t having = 0;
    for (const JudgedProblem& p : b.problems) {
      const auto& words = p.judgement.merits;
      const bool has =
          std::any_of(words.begin(), words.end(), [&](const std::string& word) { return meritKind(word) == kind; });
      if (has) ++having;
      EXPECT_EQ(std::find(shown.begin(), shown.end(), p.problem.number) != shown.end(), has)
          << kind << " " << p.problem.number;
    }
    EXPECT_EQ(shown.size(), having);
  }
  merits->setCurrentIndex(0);
  EXPECT_EQ(b.browser->shownNumbers().size(), 9u);
}

// Tries, model mates and variations in different counts ("try", "2 tries",
// "9 tries"): a merit's kind must show every problem that has it, whatever the count.
const char* const kCountedMeritPlacements[] = {
    "8/4K3/R6p/5k1B/8/8/6N1/8",       // 2 tries, a model mate
    "8/3k1K2/N2p4/3B4/8/8/6P1/3R4",   // 2 variations, 2 tries, 2 model mates
    "8/2R2P2/8/3p4/4k1N1/8/1K2B3/8",  // 2 variations, a try
    "8/1P5N/6B1/8/5pk1/4R3/7K/8",     // 3 variations, 9 tries
    "1K6/5P2/1k6/8/p7/2R5/3B4/1N6",   // 2 model mates
    "2R5/3k2P1/6N1/8/8/4K3/7p/7B",    // none of them
};

TEST(CollectionBrowser, AMeritKindShowsEveryProblemWithThatMeritWhateverItsCount) {
  testing::TempDir dir;
  std::string bytes;
  for (const char* placement : kCountedMeritPlacements)
    bytes += formatProblemRecord(parsePlacement(placement), "Computer") + "\r\n";
  dir.write("sadachi.pos", bytes);
  Browser b(dir.path());
  ASSERT_EQ(b.problems.size(), std::size(kCountedMeritPlacements));
  QComboBox* merits = b.browser->meritBox();
  QStringList entries;
  for (int i = 0; i < merits->count(); ++i) entries << merits->itemText(i);

  // How often each problem has the merit, read from the judgement's own fields.
  struct Case {
    const char* kind;
    int (*count)(const Judgement&);
  };
  const Case cases[] = {
      {"tries", [](const Judgement& j) { return static_cast<int>(j.countedTries); }},
      {"model mates", [](const Judgement& j) { return static_cast<int>(j.modelMates); }},
      {"variations", [](const Judgement& j) { return j.variations - 1; }},  // a single line is no merit
  };
  for (const Case& c : cases) {
    std::vector<int> having;
    std::set<int> counts;
    for (const JudgedProblem& p : b.problems)
      if (const int n = c.count(p.judgement); n > 0) {
        having.push_back(p.problem.number);
        counts.insert(n);
      }
    ASSERT_GE(counts.size(), 2u) << c.kind << " in one count only: the fixture shows nothing";
    ASSERT_LT(having.size(), b.problems.size()) << c.kind;
    const int entry = merits->findText(c.kind);
    ASSERT_GE(entry, 0) << "no entry \"" << c.kind << "\" among " << entries.join(" | ").toStdString();
    merits->setCurrentIndex(entry);
    EXPECT_EQ(b.browser->shownNumbers(), having) << c.kind;
    ASSERT_NE(b.browser->selectedProblem(), nullptr) << c.kind;
    EXPECT_GT(c.count(b.browser->selectedProblem()->judgement), 0) << c.kind;
  }
}

// The themes in a column of their own, in problemists' words, and a filter by
// theme that offers the themes the collection shows.
TEST(CollectionBrowser, ShowsTheThemesAndFiltersByTheme) {
  testing::TempDir dir;
  std::string bytes;
  for (const char* placement : {"8/4R3/8/2Nkb3/8/4Q3/4K3/8", "1N6/3B4/3R4/8/4p3/KN6/2k1P3/8",
                                "8/4K3/R6p/5k1B/8/8/6N1/8", "2R5/3k2P1/6N1/8/8/4K3/7p/7B"})
    bytes += formatProblemRecord(parsePlacement(placement), "Computer") + "\r\n";
  dir.write("sadachi.pos", bytes);
  Browser b(dir.path());
  const QAbstractItemModel* rows = b.browser->table()->model();
  EXPECT_EQ(rows->headerData(ProblemTableModel::kThemes, Qt::Horizontal).toString(), "Themes");
  std::vector<std::string> cells;
  for (int row = 0; row < rows->rowCount(); ++row) {
    const QModelIndex cell = rows->index(row, ProblemTableModel::kThemes);
    cells.push_back(cell.data().toString().toStdString());
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().toStdString(), cells.back());  // in full where cut short
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"black correction, transferred mate",
                                             "changed mates (try 1.Rd1)",
                                             "changed mates (set play, try 1.Ra4)", ""}));

  QComboBox* themes = b.browser->themeBox();
  QStringList entries;
  for (int i = 0; i < themes->count(); ++i) entries << themes->itemText(i);
  EXPECT_EQ(entries, (QStringList{"any theme", "black correction", "changed mates", "transferred mate"}));
  const std::vector<std::vector<int>> showing = {{1}, {2, 3}, {1}};
  for (int i = 1; i < themes->count(); ++i) {
    themes->setCurrentIndex(i);
    EXPECT_EQ(b.browser->shownNumbers(), showing[static_cast<std::size_t>(i - 1)]) << entries[i].toStdString();
    ASSERT_NE(b.browser->selectedProblem(), nullptr);
    const std::vector<Theme>& shown = b.browser->selectedProblem()->judgement.themes;
    EXPECT_NE(std::find_if(shown.begin(), shown.end(), [&](Theme t) { return entries[i] == themeWords(t); }),
              shown.end());
  }
  // With the least score too: both filters hold. Problem 1 passes the score and not the
  // theme; 2 and 3 pass the theme and not the score.
  themes->setCurrentIndex(2);
  const int highest = std::max(b.problem(2).judgement.score, b.problem(3).judgement.score);
  ASSERT_GT(b.problem(1).judgement.score, highest);
  b.browser->minScoreBox()->setValue(highest + 1);
  EXPECT_TRUE(b.browser->shownNumbers().empty());
  themes->setCurrentIndex(0);
  const std::vector<int> shown = b.browser->shownNumbers();
  EXPECT_NE(std::find(shown.begin(), shown.end(), 1), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), 2), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), 3), shown.end());
  b.browser->minScoreBox()->setValue(0);
  EXPECT_EQ(b.browser->shownNumbers(), (std::vector<int>{1, 2, 3, 4}));
}

// Numbers sort as numbers, not as texts: problem 10 after 9, "(4+3)" after "(5+1)".
TEST(CollectionBrowser, NumberColumnsSortByValue) {
  testing::TempDir dir;
  std::string bytes = readBytes(kFixture / "sadachi.pos");
  bytes += formatProblemRecord(parsePlacement("8/5P2/p5K1/p7/6k1/2R5/1N6/8"), "Computer") + "\r\n";  // 4+3
  for (const char* placement : kCountedMeritPlacements)
    bytes += formatProblemRecord(parsePlacement(placement), "Computer") + "\r\n";
  dir.write("sadachi.pos", bytes);
  Browser b(dir.path());
  struct Case {
    ProblemTableModel::Column column;
    int (*value)(const JudgedProblem&);
  };
  const Case cases[] = {
      {ProblemTableModel::kNumber, [](const JudgedProblem& p) { return static_cast<int>(p.problem.number); }},
      {ProblemTableModel::kMen, [](const JudgedProblem& p) { return static_cast<int>(p.judgement.men()); }},
      {ProblemTableModel::kScore, [](const JudgedProblem& p) { return static_cast<int>(p.judgement.score); }},
  };
  for (const Case& c : cases) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      b.browser->table()->sortByColumn(c.column, order);
      std::vector<int> values;
      for (const int number : b.browser->shownNumbers()) values.push_back(c.value(b.problem(number)));
      ASSERT_EQ(values.size(), b.problems.size());
      if (order == Qt::DescendingOrder) std::reverse(values.begin(), values.end());
      EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "column " << c.column << " order " << order;
    }
  }
}

TEST(CollectionBrowser, KeyboardMovesTheSelectionAndCopiesTheSelectedProblem) {
  Browser b;
  QTableView* table = b.browser->table();
  table->setFocus();
  table->selectRow(0);
  table->setCurrentIndex(table->model()->index(0, 0));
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
  EXPECT_EQ(popeye, popeyeInput(nine));
  EXPECT_NE(popeye.find("Stipulation #2"), std::string::npos) << popeye;
  EXPECT_NE(popeye.find("Option Variation"), std::string::npos) << popeye;
}

TEST(CollectionBrowser, ReadsTheCollectionWithoutTouchingIt) {
  testing::TempDir dir;
  std::filesystem::copy_file(kFixture / "sadachi.pos", dir / "sadachi.pos");
  const auto before = std::filesystem::last_write_time(dir / "sadachi.pos");
  {
    Browser b(dir.path());
    b.browser->table()->sortByColumn(ProblemTableModel::kScore, Qt::DescendingOrder);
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
