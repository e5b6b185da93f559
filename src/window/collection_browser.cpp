#include "window/collection_browser.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "diagram/diagram_svg.h"
#include "library/booklet_html.h"
#include "library/export_formats.h"
#include "rules/fen.h"

namespace twomover {
namespace {

constexpr int kProblemIndexRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

// Sorts by a key of its own (a number where the text is not one, e.g. "(4+2)").
class SortedItem : public QTableWidgetItem {
 public:
  SortedItem(const QString& text, const QVariant& sortKey) : QTableWidgetItem(text) { setData(kSortRole, sortKey); }
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    if (a.typeId() == QMetaType::QString) return a.toString() < b.toString();
    return a.toLongLong() < b.toLongLong();
  }
};

QString joined(const std::vector<std::string>& words) {
  QStringList list;
  for (const std::string& w : words) list << QString::fromStdString(w);
  return list.join(", ");
}

QString keyText(const Judgement& j) {
  return j.sound ? QString::fromStdString("1." + j.key.name + "!") : QString::fromStdString(j.verdict);
}

}  // namespace

CollectionBrowser::CollectionBrowser(std::vector<JudgedProblem> problems, const QString& title, QWidget* parent)
    : QWidget(parent), problems_(std::move(problems)) {
  setWindowTitle(title);

  minScore_ = new QSpinBox;
  minScore_->setRange(0, 100);
  minScore_->setToolTip("Show only problems scoring at least this much");
  merit_ = new QComboBox;
  merit_->addItem("any merit", QString());
  std::set<std::string> merits;
  for (const JudgedProblem& p : problems_) merits.insert(p.judgement.merits.begin(), p.judgement.merits.end());
  for (const std::string& m : merits) merit_->addItem(QString::fromStdString(m), QString::fromStdString(m));
  auto* copyFenButton = new QPushButton("Copy &FEN");
  copyFenButton->setToolTip("Copy the FEN of the selected problem (Ctrl+C)");
  auto* copyPopeyeButton = new QPushButton("Copy &Popeye input");
  copyPopeyeButton->setToolTip("Copy the Popeye input of the selected problem (Ctrl+Shift+C)");

  auto* minScoreLabel = new QLabel("Least &score:");
  minScoreLabel->setBuddy(minScore_);
  auto* meritLabel = new QLabel("&Merit:");
  meritLabel->setBuddy(merit_);
  auto* bar = new QHBoxLayout;
  bar->addWidget(minScoreLabel);
  bar->addWidget(minScore_);
  bar->addSpacing(12);
  bar->addWidget(meritLabel);
  bar->addWidget(merit_);
  bar->addStretch(1);
  bar->addWidget(copyFenButton);
  bar->addWidget(copyPopeyeButton);

  table_ = new QTableWidget(0, kColumnCount);
  table_->setHorizontalHeaderLabels({"No.", "Men", "Score", "Key", "Merits"});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(kMerits, QHeaderView::Stretch);
  table_->setAlternatingRowColors(true);

  diagram_ = new QLabel;
  diagram_->setAlignment(Qt::AlignCenter);
  diagram_->setMinimumSize(240, 240);
  // The picture follows the label's size, never the other way round.
  diagram_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  diagram_->installEventFilter(this);
  diagram_->setBackgroundRole(QPalette::Base);
  diagram_->setAutoFillBackground(true);

  solution_ = new QPlainTextEdit;
  solution_->setReadOnly(true);
  solution_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  solution_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(table_);
  splitter->addWidget(diagram_);
  splitter->addWidget(solution_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 4);
  splitter->setStretchFactor(2, 3);
  splitter->setSizes({420, 480, 380});

  status_ = new QLabel;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(splitter, 1);
  layout->addWidget(status_);

  fillTable();
  table_->setSortingEnabled(true);
  table_->sortByColumn(kNumber, Qt::AscendingOrder);
  applyFilter();

  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { showSelected(); });
  connect(minScore_, &QSpinBox::valueChanged, this, [this] { applyFilter(); });
  connect(merit_, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
  connect(copyFenButton, &QPushButton::clicked, this, [this] { copyFen(); });
  connect(copyPopeyeButton, &QPushButton::clicked, this, [this] { copyPopeye(); });
  // The list keeps the keyboard: arrows, Page Up/Down, Home/End move through it.
  new QShortcut(QKeySequence::Copy, this, [this] { copyFen(); });
  new QShortcut(QKeySequence("Ctrl+Shift+C"), this, [this] { copyPopeye(); });
  new QShortcut(QKeySequence("Ctrl+L"), this, [this] { table_->setFocus(); });
  new QShortcut(QKeySequence::Quit, this, [this] { close(); });
  new QShortcut(QKeySequence::Close, this, [this] { close(); });
  table_->setFocus();
  resize(1280, 760);
}

void CollectionBrowser::fillTable() {
  table_->setRowCount(static_cast<int>(problems_.size()));
  for (int row = 0; row < static_cast<int>(problems_.size()); ++row) {
    const JudgedProblem& p = problems_[static_cast<std::size_t>(row)];
    const Judgement& j = p.judgement;
    auto* number = new SortedItem(QString::number(p.problem.number), p.problem.number);
    number->setData(kProblemIndexRole, row);
    table_->setItem(row, kNumber, number);
    table_->setItem(row, kMen,
                    new SortedItem(QString::fromStdString(menCountText(p.problem.board)), j.men() * 100 + j.whiteMen));
    table_->setItem(row, kScore, new SortedItem(QString::number(j.score), j.score));
    table_->setItem(row, kKey, new SortedItem(keyText(j), keyText(j)));
    table_->setItem(row, kMerits, new SortedItem(joined(j.merits), joined(j.merits)));
    for (const int column : {kNumber, kMen, kScore})
      table_->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

void CollectionBrowser::applyFilter() {
  const int least = minScore_->value();
  const std::string merit = merit_->currentData().toString().toStdString();
  int shown = 0;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const JudgedProblem& p = problems_[static_cast<std::size_t>(table_->item(row, kNumber)->data(kProblemIndexRole).toInt())];
    const auto& merits = p.judgement.merits;
    const bool show = p.judgement.score >= least &&
                      (merit.empty() || std::find(merits.begin(), merits.end(), merit) != merits.end());
    table_->setRowHidden(row, !show);
    if (show) ++shown;
  }
  // The selection follows the filter: a hidden row gives way to the first shown one.
  const int current = table_->currentRow();
  if (current < 0 || table_->isRowHidden(current)) {
    table_->clearSelection();
    for (int row = 0; row < table_->rowCount(); ++row)
      if (!table_->isRowHidden(row)) {
        table_->selectRow(row);
        break;
      }
  }
  status_->setText(QString("%1 of %2 problems shown").arg(shown).arg(problems_.size()));
  showSelected();
}

const JudgedProblem* CollectionBrowser::selectedProblem() const {
  const QList<QTableWidgetItem*> items = table_->selectedItems();
  if (items.isEmpty()) return nullptr;
  const int row = items.front()->row();
  if (table_->isRowHidden(row)) return nullptr;
  return &problems_[static_cast<std::size_t>(table_->item(row, kNumber)->data(kProblemIndexRole).toInt())];
}

std::vector<int> CollectionBrowser::shownNumbers() const {
  std::vector<int> numbers;
  for (int row = 0; row < table_->rowCount(); ++row)
    if (!table_->isRowHidden(row)) numbers.push_back(table_->item(row, kNumber)->data(kSortRole).toInt());
  return numbers;
}

void CollectionBrowser::showSelected() {
  const JudgedProblem* p = selectedProblem();
  solution_->setPlainText(p == nullptr ? QString()
                                       : QString::fromStdString(boardToFen(p->problem.board) + "\n\n" + shownSolution(*p)));
  drawDiagram();
}

void CollectionBrowser::drawDiagram() {
  const JudgedProblem* p = selectedProblem();
  if (p == nullptr) {
    diagram_->setPixmap({});
    diagram_->setText("No problem selected");
    return;
  }
  const QSize room = diagram_->contentsRect().size();
  const int width = std::clamp(std::min(room.width(), room.height() * 920 / 990) - 8, kMinDiagramWidth, 2000);
  QSvgRenderer renderer(QByteArray::fromStdString(diagramSvg(p->problem.board, {width, "", ""})));
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(renderer.defaultSize() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
  painter.end();
  diagram_->setPixmap(picture);
}

bool CollectionBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == diagram_ && event->type() == QEvent::Resize) drawDiagram();
  return QWidget::eventFilter(watched, event);
}

void CollectionBrowser::copyFen() {
  if (const JudgedProblem* p = selectedProblem())
    QApplication::clipboard()->setText(QString::fromStdString(boardToFen(p->problem.board)));
}

void CollectionBrowser::copyPopeye() {
  if (const JudgedProblem* p = selectedProblem())
    QApplication::clipboard()->setText(QString::fromStdString(popeyeInput(p->problem.board, p->problem.author)));
}

}  // namespace twomover
