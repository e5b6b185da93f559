#include "window/problem_table.h"

#include <QStringList>
#include <set>

#include "diagram/diagram_svg.h"
#include "library/solution_text.h"
#include "quality/score.h"

namespace twomover {
namespace {

QString joined(const std::vector<std::string>& words) {
  QStringList list;
  for (const std::string& w : words) list << QString::fromStdString(w);
  return list.join(", ");
}

QString keyText(const Judgement& j) {
  return QString::fromStdString(j.sound ? "1." + algebraic(j.key) + "!" : j.verdict);
}

}  // namespace

ProblemTableModel::ProblemTableModel(std::vector<JudgedProblem> problems, QObject* parent)
    : QAbstractTableModel(parent), problems_(std::move(problems)) {}

int ProblemTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(problems_.size());
}

int ProblemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ProblemTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const JudgedProblem& p = problem(index.row());
  const Judgement& j = p.judgement;
  const auto column = static_cast<Column>(index.column());
  const bool words = column == kKey || column == kMerits || column == kThemes;
  if (role == Qt::TextAlignmentRole) return words ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  // The merits and themes in full where the narrow column cuts them short.
  if (role == Qt::ToolTipRole) return words && column != kKey ? data(index) : QVariant();
  if (role != Qt::DisplayRole && role != kSortRole) return {};
  const bool display = role == Qt::DisplayRole;
  switch (column) {
    case kNumber:
      return display ? QVariant(QString::number(p.problem.number)) : QVariant(p.problem.number);
    case kMen:
      // More men first by their sum, then by White's share.
      return display ? QVariant(QString::fromStdString(menCountText(p.problem.board)))
                     : QVariant(j.men() * 100 + j.whiteMen);
    case kScore:
      return display ? QVariant(QString::number(j.score)) : QVariant(j.score);
    case kKey:
      return keyText(j);
    case kMerits:
      return joined(j.merits);
    case kThemes:
      return joined(themesInWords(j));
    case kColumnCount:
      break;
  }
  return {};
}

QVariant ProblemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  static const char* const kTitles[kColumnCount] = {"No.", "Men", "Score", "Key", "Merits", "Themes"};
  return section >= 0 && section < kColumnCount ? QVariant(kTitles[section]) : QVariant();
}

std::vector<std::string> ProblemTableModel::meritKinds() const {
  std::set<std::string> kinds;
  for (const JudgedProblem& p : problems_)
    for (const std::string& merit : p.judgement.merits) kinds.insert(meritKind(merit));
  return {kinds.begin(), kinds.end()};
}

std::vector<Theme> ProblemTableModel::themes() const {
  std::set<Theme> shown;
  for (const JudgedProblem& p : problems_) shown.insert(p.judgement.themes.begin(), p.judgement.themes.end());
  return {shown.begin(), shown.end()};
}

ProblemFilterModel::ProblemFilterModel(ProblemTableModel* problems, QObject* parent)
    : QSortFilterProxyModel(parent), problems_(problems) {
  setSourceModel(problems_);
  setSortRole(ProblemTableModel::kSortRole);
}

void ProblemFilterModel::setLeastScore(int score) {
  selection_.minScore = score;
  invalidateFilter();
}

void ProblemFilterModel::setMeritKind(std::optional<std::string> kind) {
  selection_.meritKind = std::move(kind);
  invalidateFilter();
}

void ProblemFilterModel::setTheme(std::optional<Theme> theme) {
  selection_.theme = theme;
  invalidateFilter();
}

const JudgedProblem& ProblemFilterModel::problemAt(int row) const {
  return problems_->problem(mapToSource(index(row, 0)).row());
}

bool ProblemFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  return !sourceParent.isValid() && selectionKeeps(selection_, problems_->problem(sourceRow));
}

}  // namespace twomover
