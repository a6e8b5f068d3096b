/*
 * Exercises clsSpread's drop-down helpers and SetGridBlock on a bare grid shaped like the
 * editor's. The fill calls read their lists from the fake service and write the item texts into
 * the combo cells of both rows. SetCurrentSel then picks, by stored code, the first item carrying
 * that code. FillCmbAmountSource also keeps the fetched list, which GetAmountInfo indexes by
 * position. A failed fetch is reported and leaves the earlier list in place. SetGridBlock sets a
 * block's bounds, and each missing bound falls back to the grid's full extent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/cls_spread.h"
#include "editor/set_grid_block.h"
#include "platform/controls/grid.h"
#include "platform/list_item.h"
#include "tests/editor/editor_fixture.h"

namespace editor_testing {
namespace {

using platform::Variant;
using platform::controls::CellType;
using platform::controls::Grid;

// clsSpread on a grid laid out as the editor's: 8 columns, 2 rows, drop-downs
// in columns 1, 3, 4 and 8.
class ChoiceListsTest : public EditorTest {
 protected:
  // The grid is sized and its combo columns are typed before PutSpead, so the spread works on a
  // grid already laid out like the editor's.
  ChoiceListsTest() {
    grid.SetMaxCols(8);
    grid.SetMaxRows(2);
    for (const int c : {1, 3, 4, 8}) grid.SetColumnCellType(c, CellType::ComboBox);
    spread.PutSpead(&grid);
  }
  std::string Shown(int col, int row) { return grid.CellAt(col, row).shown; }

  Grid grid{"tSpread"};
  editor::clsSpread spread;
};

TEST_F(ChoiceListsTest, AListBecomesItemTextsEachFollowedByATab) {
  // List 101 comes from the fake service's GetAccountFrom, with each item carrying its code
  // through list_item::Make.
  spread.FillCmbAcctPropety(101);
  // TypeComboBoxList reads the active cell, so column and row are set first.
  grid.SetCol(1);
  grid.SetRow(2);
  EXPECT_EQ(grid.TypeComboBoxList(), platform::list_item::Make("成本科目对应科目", "1") + "\t" +
                                         platform::list_item::Make("指定科目", "2") + "\t" +
                                         platform::list_item::Make("供应商往来科目", "3") + "\t");
  EXPECT_EQ(grid.CellAt(1, 1).items, grid.CellAt(1, 2).items) << "rows 1 and 2 are filled";
  EXPECT_EQ(testing_support::DescribeArgs(service_.object->CallsTo("GetAccountFrom")[0].args),
            "String \"UserID=1;UserName=管理员;\", Long 101");

  // An empty list offers no choices, and nothing can be selected in it.
  spread.FillCmbAcctPropety(999);
  grid.SetCol(1);
  grid.SetRow(1);
  EXPECT_EQ(grid.TypeComboBoxList(), "");
  // Code 1 finds no item in the empty list, so the selection stays -1, meaning nothing chosen.
  spread.SetCurrentSel(1, 1, Variant(int32_t{1}));
  EXPECT_EQ(grid.CellAt(1, 1).selection, -1);
}

TEST_F(ChoiceListsTest, SetCurrentSelChoosesTheFirstItemOfTheStoredCode) {
  spread.FillCmbDc();
  spread.FillMergeOption();
  // Two items share code 2, so the last case below shows that the first match wins.
  accountSources[101] = {{1, "甲"}, {2, "乙"}, {2, "乙二"}};
  spread.FillCmbAcctPropety(101);
  struct Case {
    const char* name;
    int16_t col;
    Variant value;
    std::string shown;
  };
  // Codes may come as 16-bit, 32-bit or text values, and the text "0" still finds 贷.
  const Case cases[] = {
      {"debit", 3, Variant(int16_t{1}), "借"},
      {"credit", 3, Variant(int16_t{0}), "贷"},
      {"not merged", 8, Variant(int32_t{0}), "不合并"},
      {"merged", 8, Variant(int32_t{1}), "合并"},
      {"a code given as text", 3, Variant("0"), "贷"},
      {"two items of one code: the first", 1, Variant(int32_t{2}), "乙"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spread.SetCurrentSel(c.col, 1, c.value);
    EXPECT_EQ(Shown(c.col, 1), c.shown);
  }
  // A code no item has leaves the choice as it was.
  for (const Variant& v : {Variant(int32_t{5}), Variant("1.0"), Variant::Null(), Variant()}) {
    // The cell is reset to 贷 before each value, so a 贷 afterwards proves the value was ignored,
    // whether it is an unknown number, a non-integer text, null or empty.
    spread.SetCurrentSel(3, 1, Variant(int16_t{0}));
    spread.SetCurrentSel(3, 1, v);
    EXPECT_EQ(Shown(3, 1), "贷") << v.Describe();
  }
}

TEST_F(ChoiceListsTest, AmountSourcesAreKeptForGetAmountInfo) {
  // The second argument, 0, is passed to GetAmountInfo on the service together with the props
  // string and list id.
  spread.FillCmbAmountSource(101, 0);
  EXPECT_EQ(testing_support::DescribeArgs(service_.object->CallsTo("GetAmountInfo")[0].args),
            "String \"UserID=1;UserName=管理员;\", Long 101, Integer 0");
  // GetAmountInfo counts from 0, so index 2 is the third item.
  const platform::ObjectRef first = spread.GetAmountInfo(0);
  EXPECT_EQ(platform::Get(first, "Value", {"Name"}), Variant("合同金额"));
  const platform::ObjectRef third = spread.GetAmountInfo(2);
  EXPECT_EQ(platform::Get(third, "Value", {"FBillType"}), Variant(int32_t{3}));
  EXPECT_EQ(grid.CellAt(4, 2).items,
            (std::vector<std::string>{"合同金额", "合同税额", "结算金额"}));

  // A failure is reported, ends normally, and keeps the list stored before.
  service_.object->Raises("GetAmountInfo", 10002, "金额来源读取失败");
  // The failed refetch is reported, yet the three items from the first fill still answer
  // GetAmountInfo and stay in the combo cells.
  spread.FillCmbAmountSource(101, 1);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"金额来源读取失败"}));
  EXPECT_EQ(platform::Get(spread.GetAmountInfo(0), "Value", {"Name"}), Variant("合同金额"));
  EXPECT_EQ(grid.CellAt(4, 1).items.size(), 3u);
}

TEST_F(ChoiceListsTest, WithoutAnAmountListGetAmountInfoFails) {
  try {
    // No FillCmbAmountSource has run, so there is no list and the call raises the object-not-set
    // error.
    spread.GetAmountInfo(0);
    ADD_FAILURE() << "no error raised";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kObjectNotSet);
  }
}

TEST_F(ChoiceListsTest, SetGridBlockFallsBackToTheWholeGridForEachMissingBound) {
  struct Case {
    const char* name;
    Variant col, col2, row, row2;
    std::string block;
  };
  const Variant missing = Variant::Missing();
  const Case cases[] = {
      {"nothing given: the whole grid", missing, missing, missing, missing, "1-8 x 1-2"},
      {"one cell", Variant(2), Variant(2), Variant(1), Variant(1), "2-2 x 1-1"},
      {"rows only", missing, missing, Variant(2), Variant(2), "1-8 x 2-2"},
      {"a bound that is no number is skipped", Variant("x"), Variant(3), Variant(1), missing,
       "5-3 x 1-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Col is set to 5 first so that a skipped bound shows as 5. For col "x", col2 3, row 1 and a
    // missing row2, the block reads 5-3 x 1-2, the missing row2 taking the grid's last row.
    grid.SetCol(5);  // what a skipped bound keeps
    editor::SetGridBlock(grid, c.col, c.col2, c.row, c.row2);
    EXPECT_EQ(std::to_string(grid.Col()) + "-" + std::to_string(grid.Col2()) + " x " +
                  std::to_string(grid.Row()) + "-" + std::to_string(grid.Row2()),
              c.block);
  }
}

}  // namespace
}  // namespace editor_testing
