/*
 * Tests the item-mapping dialog against the fixture's template-service fakes, which hand out item
 * classes by account and bill fields by class id (as text) and bill type. Each test sets the bill
 * type, the account and a mapping collection, then opens the dialog modally and plays the user
 * through the grid and the buttons. It then checks the grid rows, the calls made to the service,
 * the reports raised and the collection the dialog hands back. The constructor makes these three
 * setter calls before any test shows the dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/frm_aduit.h"
#include "tests/controls/com_error.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialogs_testing {
namespace {

namespace ctl = platform::controls;
using dialogs::frmAduit;
using platform::Variant;

// The bill type; every GetAuditFromBill call receives it as "Long 1".
constexpr int32_t kContractBill = 1;
// The account id; GetAuditItem receives it as "Long 50".
constexpr int32_t kPayable = 50;  // an account with three item classes
constexpr int32_t kCash = 60;     // an account with none

class FrmAduitTest : public DialogTest {
 protected:
  FrmAduitTest() {
    // The grid keeps this order rather than sorting by code, so the rows read 005, 006, 001.
    classes[kPayable] = {{"005", "工程项目", Variant(int32_t{5})},
                         {"006", "合同", Variant(int32_t{6})},
                         {"001", "客户", Variant(int32_t{1})}};
    // The key holds the class id as text because GetAuditFromBill receives the id as a String; the
    // flags are Integer values.
    fields[{"5", kContractBill}] = {{"所属项目", "FProjectID", Variant(int16_t{0})}};
    // Class 6 offers two fields, so its drop-down lists 合同/补充合同 with flags 0 and 1.
    fields[{"6", kContractBill}] = {{"合同", "FContractID", Variant(int16_t{0})},
                                    {"补充合同", "FSupplementID", Variant(int16_t{1})}};
    // No field of the bill supplies the customer.
    dialog.SetBillType(kContractBill);
    dialog.SetAcctID(kPayable);
    // This passes the empty collection held in `given`; a test that reassigns `given` must call
    // SetTplAduit again.
    dialog.SetTplAduit(given);
  }
  // Column 3 is the visible drop-down of fields; the hidden columns 5, 6 and 7 hold the field id,
  // the list of flags and the chosen flag.
  static ctl::Grid& Grid(frmAduit& f) { return *f.FindAs<ctl::Grid>("iSpread"); }
  static void Press(frmAduit& f, const char* button) {
    f.FindAs<ctl::CommandButton>(button)->PressButton();
  }
  // Row r as the user sees it and as the hidden columns hold it:
  // "code | name | choice [items] | field id | flag"
  static std::string Row(frmAduit& f, int r) {
    const ctl::Grid& g = Grid(f);
    // A negative selection means nothing is chosen and is written as "-".
    const ctl::Grid::CellView choice = g.CellAt(3, r);
    std::string items;
    for (const std::string& item : choice.items) items += (items.empty() ? "" : "/") + item;
    return g.CellText(1, r) + " | " + g.CellText(2, r) + " | " +
           (choice.selection < 0 ? std::string("-") : choice.shown) + " [" + items + "] | " +
           g.CellText(5, r) + " | " + g.CellText(7, r);
  }
  static std::vector<std::string> Rows(frmAduit& f) {
    std::vector<std::string> out;
    // Grid rows are numbered from 1 up to and including MaxRows.
    for (int r = 1; r <= Grid(f).MaxRows(); ++r) out.push_back(Row(f, r));
    return out;
  }
  // Opens the dialog; the user does `act`, the rows are read, then `close`.
  std::vector<std::string> Open(const std::function<void(frmAduit&)>& act,
                                const std::function<void(frmAduit&)>& close) {
    // The rows are read while the dialog is still open, after `act` and before `close` dismisses
    // it.
    std::vector<std::string> seen;
    Show<frmAduit>(dialog, [&](frmAduit& f) {
      act(f);
      seen = Rows(f);
      close(f);
    });
    return seen;
  }
  static void Choose(frmAduit& f, int row, const char* field) {
    // Finds the drop-down item whose text is `field` and selects it, as a user picking from the
    // list would.
    Grid(f).ChooseItem(3, row, Grid(f).FindItem(3, row, field));
  }

  // Default: no stored mapping, so no row starts with a choice.
  platform::ObjectRef given = MappingList({});
  frmAduit dialog;
};

TEST_F(FrmAduitTest, ListsTheClassesOfTheAccountWithTheFieldsOfTheBillThatSupplyThem) {
  std::string caption;
  std::string headers;
  const auto rows = Open(
      [&](frmAduit& f) {
        caption = f.Caption() + " " + f.FindAs<ctl::TabControl>("SSTab1")->Dump();
        const std::string dump = Grid(f).Dump();
        // Cuts at the second newline, which keeps the size line and the column-header line.
        headers = dump.substr(0, dump.find('\n', dump.find('\n') + 1));  // the first two lines
      },
      [](frmAduit& f) { Press(f, "cmdCancel"); });
  EXPECT_EQ(caption, "核算项目取数 SSTab1 tabs 核算项目, current \"核算项目\"");
  EXPECT_EQ(headers,
            "iSpread: 3 rows, 7 columns, active cell 1,1\n"
            "columns: 类别代码 | 类别名称 | 对应单据上项目 (4, 5, 6, 7 hidden)");
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "005 | 工程项目 | - [所属项目] |  | ",
                      "006 | 合同 | - [合同/补充合同] |  | ",
                      "001 | 客户 | - [单据上无此资料] |  | ",
                  }));
  // The classes come from the reference account set, the fields from the
  // current database, on one service object for every row.
  const auto items = service_.object->CallsTo("GetAuditItem");
  // One class list for the whole grid, read with the reference account set's props (the part of
  // the profile value after the "参考账套*+*" prefix) and the account id.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(items[0].args),
            std::string("String \"") + kRefProps + "\", Long 50");
  std::vector<std::string> fieldCalls;
  for (const auto& call : service_.object->CallsTo("GetAuditFromBill")) {
    fieldCalls.push_back(testing_support::DescribeArgs(call.args));
  }
  const std::string props = std::string("String \"") + kProps + "\"";
  // One field call per class in grid order, each with the class id as text, the bill type and the
  // current login props.
  EXPECT_EQ(fieldCalls, (std::vector<std::string>{"String \"5\", Long 1, " + props,
                                                  "String \"6\", Long 1, " + props,
                                                  "String \"1\", Long 1, " + props}));
  // Two creations cover one class call and three field calls, so the rows share one service
  // object.
  EXPECT_EQ(*service_.created, 2);
}

TEST_F(FrmAduitTest, TheFlagsOfTheFieldsRideInAHiddenDropDownBesideThem) {
  std::vector<std::string> flags;
  Open(
      [&](frmAduit& f) {
        for (int r = 1; r <= 3; ++r) {
          Grid(f).SetCol(6);
          Grid(f).SetRow(r);
          flags.push_back(Grid(f).TypeComboBoxList());
        }
      },
      [](frmAduit& f) { Press(f, "cmdCancel"); });
  // Column 6 holds each row's flags, each followed by a tab: row 2 has "0\t1\t" for its two
  // fields, while row 3, with no field, has a bare "0".
  EXPECT_EQ(flags, (std::vector<std::string>{"0\t", "0\t1\t", "0"}));
}

TEST_F(FrmAduitTest, ShowsTheStoredChoicesAndOkRebuildsTheMappingFromTheGrid) {
  // A class the account no longer has, a field the bill no longer offers,
  // and a second record of one class (the first one counts).
  given = MappingList({{Variant(int32_t{9}), "FGone"},
                       {Variant("6"), "FSupplementID", "006", "合同", 1},
                       {Variant(int32_t{5}), "FOldProjectID"},
                       {Variant(int32_t{6}), "FContractID"}});
  // Needed because the constructor passed the earlier empty collection, not this one.
  dialog.SetTplAduit(given);
  const auto rows = Open([](frmAduit&) {}, [](frmAduit& f) { Press(f, "cmdOk"); });
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "005 | 工程项目 | - [所属项目] |  | ",
                      "006 | 合同 | 补充合同 [合同/补充合同] | FSupplementID | 1",
                      "001 | 客户 | - [单据上无此资料] |  | ",
                  }));
  // OK builds a fresh collection with one record per grid row, in grid order.
  ASSERT_NE(dialog.TplAduit(), given) << "OK gives a new collection";
  EXPECT_EQ(
      MappingText(dialog.TplAduit()),
      (std::vector<std::string>{
          "String \"005\" | String \"工程项目\" | String \"5\" | String \"\" | Double 0",
          "String \"006\" | String \"合同\" | String \"6\" | String \"FSupplementID\" | Double 1",
          "String \"001\" | String \"客户\" | String \"1\" | String \"\" | Double 0",
      }));
  // The four stored records, including the one for class 9 that the grid dropped, are still there.
  EXPECT_EQ(MappingText(given).size(), 4u) << "the collection given is left as it was";
}

TEST_F(FrmAduitTest, AChosenFieldIsStoredWithItsIdAndFlag) {
  struct Case {
    int row;
    const char* field;
    const char* record;
  };
  // Each case starts from a stored FSupplementID for class 6, so row 2 shows that the new choice
  // replaces the stored one; the "no such data" item on row 3 is stored as "#####".
  const Case cases[] = {
      {2, "合同",
       "String \"006\" | String \"合同\" | String \"6\" | String \"FContractID\" | Double 0"},
      {2, "补充合同",
       "String \"006\" | String \"合同\" | String \"6\" | String \"FSupplementID\" | Double 1"},
      {1, "所属项目",
       "String \"005\" | String \"工程项目\" | String \"5\" | String \"FProjectID\" | Double 0"},
      {3, "单据上无此资料",
       "String \"001\" | String \"客户\" | String \"1\" | String \"#####\" | Double 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    frmAduit f;
    f.SetBillType(kContractBill);
    f.SetAcctID(kPayable);
    f.SetTplAduit(MappingList({{Variant(int32_t{6}), "FSupplementID"}}));
    Show<frmAduit>(f, [&](frmAduit& opened) {
      Choose(opened, c.row, c.field);
      Press(opened, "cmdOk");
    });
    // Records follow grid rows, so row r is record r-1.
    EXPECT_EQ(MappingText(f.TplAduit()).at(static_cast<std::size_t>(c.row - 1)), c.record);
  }
}

// The loop covers Cancel and the close box; in both, the choices made on rows 1 and 2 must not
// reach the mapping.
TEST_F(FrmAduitTest, CancelAndTheCloseBoxGiveBackTheVeryCollectionGiven) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "cancel");
    frmAduit f;
    f.SetBillType(kContractBill);
    f.SetAcctID(kPayable);
    const platform::ObjectRef mapping = MappingList({{Variant(int32_t{6}), "FContractID"}});
    f.SetTplAduit(mapping);
    Show<frmAduit>(f, [&](frmAduit& opened) {
      Choose(opened, 2, "补充合同");
      Choose(opened, 1, "所属项目");
      if (closeBox) {
        opened.PressCloseBox();
      } else {
        Press(opened, "cmdCancel");
      }
    });
    // The very object given comes back, not a copy.
    EXPECT_EQ(f.TplAduit(), mapping);
    // The record keeps its Long id and empty number and name, so the dialog did not rewrite it.
    EXPECT_EQ(MappingText(mapping),
              (std::vector<std::string>{
                  "String \"\" | String \"\" | Long 6 | String \"FContractID\" | Double 0"}));
  }
}

// kCash has no entry in `classes`, so GetAuditItem answers with an empty list; OK then drops the
// stored record for class 5.
TEST_F(FrmAduitTest, AnAccountWithoutClassesAsksForNoFieldsAndGivesAnEmptyMapping) {
  dialog.SetAcctID(kCash);
  dialog.SetTplAduit(MappingList({{Variant(int32_t{5}), "FProjectID"}}));
  const auto rows = Open([](frmAduit&) {}, [](frmAduit& f) { Press(f, "cmdOk"); });
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(service_.object->CallsTo("GetAuditFromBill").empty());
  EXPECT_TRUE(MappingText(dialog.TplAduit()).empty());
}

TEST_F(FrmAduitTest, StoredClassIdsAreComparedAsNumbers) {
  // "05" matches class 5 and 6.0 matches class 6, so ids are compared by number rather than by
  // text.
  dialog.SetTplAduit(MappingList({{Variant("05"), "FProjectID"}, {Variant(6.0), "FContractID"}}));
  const auto rows = Open([](frmAduit&) {}, [](frmAduit& f) { Press(f, "cmdCancel"); });
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "005 | 工程项目 | 所属项目 [所属项目] | FProjectID | 0",
                      "006 | 合同 | 合同 [合同/补充合同] | FContractID | 0",
                      "001 | 客户 | - [单据上无此资料] |  | ",
                  }));
}

// The class list fails, so the dialog still opens but with no rows, and its error is reported with
// a Chinese prefix.
TEST_F(FrmAduitTest, AFailingClassListIsReportedAndTheDialogOpensEmpty) {
  service_.object->Raises("GetAuditItem", 20005, "数据库操作失败: ref.db");
  const auto rows = Open([](frmAduit&) {}, [](frmAduit& f) { Press(f, "cmdOk"); });
  // This also shows that no field lists are asked for and that OK gives an empty mapping.
  EXPECT_TRUE(rows.empty()) << "no blank rows of the design are left to be taken for classes";
  EXPECT_EQ(Reports(),
            (std::vector<std::string>{"填写核算项目列表发生错误： / 数据库操作失败: ref.db / "}));
  EXPECT_TRUE(service_.object->CallsTo("GetAuditFromBill").empty());
  EXPECT_TRUE(MappingText(dialog.TplAduit()).empty());
}

// Only class "6" fails: row 1 is filled, while rows 2 and 3 get no items at all, not even the "no
// such data" entry, and the report carries the bare message.
TEST_F(FrmAduitTest, AFailingFieldListIsReportedAndLaterRowsGetNone) {
  service_.object->On("GetAuditFromBill", [this](platform::Args& a) {
    // Raise throws, so the return below is reached only for the other classes.
    if (a.at(0).ToString() == "6") platform::Raise(20005, "数据库操作失败: demo.db");
    return BillFields(a);
  });
  dialog.SetTplAduit(MappingList({{Variant(int32_t{5}), "FProjectID"}}));
  const auto rows = Open([](frmAduit&) {}, [](frmAduit& f) { Press(f, "cmdCancel"); });
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "005 | 工程项目 | 所属项目 [所属项目] | FProjectID | 0",
                      "006 | 合同 | - [] |  | ",
                      "001 | 客户 | - [] |  | ",
                  }));
  EXPECT_EQ(Reports(), (std::vector<std::string>{"数据库操作失败: demo.db"}));
}

// A class id that is not a number makes ShowModal itself raise error 13; the dialog never becomes
// visible and keeps the collection it was given.
TEST_F(FrmAduitTest, AClassIdThatIsNoNumberEndsTheLoadingWithItsError) {
  classes[kPayable].push_back({"009", "其他", Variant("X9")});
  EXPECT_COM_ERROR(platform::ShowModal(dialog), 13, "Type mismatch");
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(dialog.TplAduit(), given);
}

}  // namespace
}  // namespace dialogs_testing
