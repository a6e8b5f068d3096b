// The browser at ten times a large company's data (see the README): the
// list fill headless and on real widgets, and a tree click, each against a
// baseline timed in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/scale_support.h"
#include "bench/sqlite_floor.h"
#include "browser/frm_tpl_list.h"
#include "frontend/form_window.h"
#include "frontend/pictures.h"
#include "frontend/qt_text.h"
#include "suite/db/database.h"
#include "suite/db/store.h"
#include "suite/demo/scaled_demo.h"

namespace bench {
namespace {

namespace ctl = platform::controls;

// A small type of the demo, in every database: the list goes back to it
// between two fills.
constexpr int32_t kSmallType = 101;
constexpr int32_t kOtherSmallType = 201;

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

// ------------------------------------------------------------ headless fill

// Clicking the type with the most templates in the headless browser (service
// made by ProgID, record set read late-bound, list model filled and sorted),
// against the same statement read into plain values through SQLite's C
// interface, at ten and thirty times a large company.
void BM_ListFillHeadless(benchmark::State& state) {
  for (auto _ : state) {
    for (const int scale : Scales({10, 30})) {
      const std::string& database = ScaledDatabase(scale);
      const TypeSize largest = LargestType(database);
      const Company company(database);
      const std::unique_ptr<browser::frmTplList> browser = LoadBrowser();
      ctl::TreeView& tree = TreeOf(*browser);
      const SqliteFloor floor(database);
      const Timings t = Interleaved(
          31, [&] { tree.ClickNode(NodeKey(kSmallType)); },
          [&] { tree.ClickNode(NodeKey(largest.tplType)); }, [] {},
          [&] { benchmark::DoNotOptimize(floor.TemplateList(1, largest.tplType)); });
      Require(ListOf(*browser).ItemCount() == largest.count, "the list holds the largest type");
      state.counters[AtScale("rows", scale)] = largest.count;
      Report(state, AtScale("fill/read", scale), t);
      ReportRatio(state, AtScale("headless fill / SQLite C read", scale), t.Ratio(), 2.0);
    }
  }
}
BENCHMARK(BM_ListFillHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ real widgets

// The browser in a real window on the offscreen platform.
class BrowserOnScreen {
 public:
  explicit BrowserOnScreen(const std::string& database)
      : company_(database), browser_(LoadBrowser()) {
    browser_->Show();
    window_ = std::make_unique<frontend::FormWindow>(*browser_);
    window_->show();
    Require(QTest::qWaitForWindowExposed(window_.get()), "the browser shows");
    tree_ = qobject_cast<QTreeWidget*>(window_->WidgetFor("tvwTplType"));
    list_ = qobject_cast<QTreeWidget*>(window_->WidgetFor("lvwTpl"));
  }

  // The user clicks the node of a type; the click is drawn.
  void Click(int32_t tplType) {
    QTreeWidgetItem* node = NodeItem(tplType);
    tree_->scrollToItem(node);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(node).center());
    QCoreApplication::processEvents();
  }

  // The tree's item of a type, found by its caption once.
  QTreeWidgetItem* NodeItem(int32_t tplType) {
    QTreeWidgetItem*& item = nodes_[tplType];
    if (item == nullptr) {
      const QList<QTreeWidgetItem*> found = tree_->findItems(
          frontend::ToQString(TreeOf(*browser_).NodeByKey(NodeKey(tplType)).Text()),
          Qt::MatchExactly | Qt::MatchRecursive);
      Require(found.size() == 1, "one node per type");
      item = found.front();
    }
    return item;
  }

  // The cells of the rows shown, as the list model holds them.
  std::vector<std::vector<std::string>> Cells() {
    std::vector<std::vector<std::string>> rows;
    ctl::ListView& list = ListOf(*browser_);
    for (const ctl::ListItem* item : list.ShownItems()) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int k = 0; k < list.ColumnCount(); ++k) row.push_back(item->ColumnText(k));
    }
    return rows;
  }

  ctl::TreeView& tree() { return TreeOf(*browser_); }
  QTreeWidget* listWidget() const { return list_; }
  int RowsShown() const { return list_->topLevelItemCount(); }

 private:
  Company company_;
  std::unique_ptr<browser::frmTplList> browser_;
  std::unique_ptr<frontend::FormWindow> window_;
  QTreeWidget* tree_ = nullptr;
  QTreeWidget* list_ = nullptr;
  std::map<int32_t, QTreeWidgetItem*> nodes_;
};

// A plain QTreeWidget set up as a list, beside the browser and of its list's
// size, filled with given cells in one go.
class PlainList {
 public:
  explicit PlainList(const QTreeWidget* like) {
    widget_.setRootIsDecorated(false);
    widget_.setUniformRowHeights(true);
    widget_.setColumnCount(like->columnCount());
    widget_.resize(like->size());
    widget_.show();
    Require(QTest::qWaitForWindowExposed(&widget_), "the plain list shows");
  }

  void Fill(const std::vector<std::vector<std::string>>& rows) {
    widget_.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& row : rows) {
      auto* item = new QTreeWidgetItem;
      for (std::size_t k = 0; k < row.size(); ++k) {
        item->setText(static_cast<int>(k), QString::fromStdString(row[k]));
      }
      item->setIcon(0, icon_);
      items.append(item);
    }
    widget_.addTopLevelItems(items);
    QCoreApplication::processEvents();
  }

 private:
  QTreeWidget widget_;
  QIcon icon_ = frontend::PictureIcon("template");
};

// The browser's fills of two types on real widgets against the plain list
// filled with the same cells. The four are taken in turn in every round, so
// that a change in the machine's speed during the run weighs on all alike;
// the best of each counts.
struct FillTimings {
  Timings large, small;
};

FillTimings FillsOnScreen(BrowserOnScreen& screen, PlainList& plain, int32_t largeType,
                          int32_t smallType, int rounds) {
  const auto cellsOf = [&screen](int32_t tplType) {
    screen.Click(tplType);
    auto cells = screen.Cells();
    Require(screen.RowsShown() == static_cast<int>(cells.size()), "every row is drawn");
    return cells;
  };
  const auto before = cellsOf(kSmallType);
  const auto largeCells = cellsOf(largeType);
  const auto smallCells = cellsOf(smallType);
  std::vector<double> ourLarge, plainLarge, ourSmall, plainSmall;
  for (int i = 0; i < rounds; ++i) {
    screen.Click(kSmallType);
    ourLarge.push_back(Seconds([&] { screen.Click(largeType); }));
    plain.Fill(before);
    plainLarge.push_back(Seconds([&] { plain.Fill(largeCells); }));
    screen.Click(kSmallType);
    ourSmall.push_back(Seconds([&] { screen.Click(smallType); }));
    plain.Fill(before);
    plainSmall.push_back(Seconds([&] { plain.Fill(smallCells); }));
  }
  return {{Best(ourLarge), Best(plainLarge)}, {Best(ourSmall), Best(plainSmall)}};
}

void BM_ListFillOnScreen(benchmark::State& state) {
  const std::string& database = LargeDatabase();
  const TypeSize largest = LargestType(database);
  const TypeSize hundred = TypeNear(database, 100);
  BrowserOnScreen screen(database);
  PlainList plain(screen.listWidget());
  FillTimings t;
  for (auto _ : state) t = FillsOnScreen(screen, plain, largest.tplType, hundred.tplType, 61);
  state.counters["rows"] = largest.count;
  state.counters["rows_small"] = hundred.count;
  Report(state, "fill/plain", t.large);
  ReportRatio(state, "Qt fill / plain QTreeWidget", t.large.Ratio(), 3.0);
  ReportRatio(state, "  the same at ~100 rows", t.small.Ratio(), 3.0);
  ReportRatio(state, "  growth (largest / ~100)", t.large.Ratio() / t.small.Ratio(), 1.5);
}
BENCHMARK(BM_ListFillOnScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

// A click between two small types, drawn, in a tree of 6,000 types against
// the same click in a tree of 20: each browser in its own window, the clicks
// taken in turn, the best of each.
void BM_TreeClick(benchmark::State& state) {
  const std::string& large = LargeDatabase();
  const std::string& small = SmallDatabase();
  Timings t;
  for (auto _ : state) {
    std::vector<double> many, few;
    for (int round = 0; round < 2; ++round) {
      for (const std::string* database : {&large, &small}) {
        BrowserOnScreen screen(*database);
        std::vector<double>& clicks = database == &large ? many : few;
        for (int i = 0; i < 40; ++i) {
          clicks.push_back(
              Seconds([&] { screen.Click(i % 2 == 0 ? kOtherSmallType : kSmallType); }));
        }
      }
    }
    t = Timings{*std::min_element(many.begin(), many.end()),
                *std::min_element(few.begin(), few.end())};
  }
  Report(state, "2000/20", t);
  ReportRatio(state,
              fmt::format("tree click, {} types / 20", suite::ShapeForScale(BenchScale()).types),
              t.Ratio(), 1.5);
}
BENCHMARK(BM_TreeClick)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
