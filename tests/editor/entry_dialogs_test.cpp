// The summary and accounting-item buttons of the entry grid open the
// editor's own dialogs; what the user does there reaches the entry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "suite/objects/record_set.h"
#include "tests/editor/editor_fixture.h"

namespace editor_testing {
namespace {

namespace ctl = platform::controls;
namespace key = platform::controls::key;
using platform::Variant;

// Adds a fake application connection for the summary dialog's query, plus fake item-class services
// on the template service. The tests set realDialogs, so the seams open the editor's own frmNote
// and frmAduit dialogs.
class EntryDialogsTest : public EditorTest {
 protected:
  EntryDialogsTest()
      : connectionFactory_(platform::class_id::kAppConnection, connection_.factory()) {
    // Records the SQL text it receives and always answers with the same three FCaption rows; these
    // are the units the summary dialog lists.
    connection_.object->On("Execute2", [this](platform::Args& a) {
      queries.push_back(a.at(0).ToString());
      std::vector<std::vector<Variant>> rows;
      for (const char* unit : {"合同编号", "合同名称", "合同"}) rows.push_back({Variant(unit)});
      return Variant(
          std::make_shared<suite::RecordSet>(std::vector<std::string>{"FCaption"}, rows));
    });
    // Account 13 has two item classes; bill type 1 supplies both.
    service_.object->On("GetAuditItem", [this](platform::Args& a) {
      // Records the arguments of each call and builds classes 5 and 6 with numbers such as "005".
      // The list is returned only for account 13; any other account gets an empty collection.
      itemCalls.push_back(testing_support::DescribeArgs(a));
      auto list = suite::NewCollection();
      const std::pair<const char*, int32_t> classes[] = {{"工程项目", 5}, {"合同", 6}};
      for (const auto& [name, id] : classes) {
        auto rec = suite::NewRecord();
        rec->set("FNumber", "00" + std::to_string(id));
        rec->set("FName", name);
        // An itemClassId that is set replaces the class id on every record, so a test can make the
        // stored mapping unreadable.
        rec->set("FItemClassID", itemClassId.IsEmpty() ? Variant(id) : itemClassId);
        list->add(Variant(rec));
      }
      return Variant(a.at(1).ToLong() == 13 ? list : suite::NewCollection());
    });
    service_.object->On("GetAuditFromBill", [this](platform::Args& a) {
      itemCalls.push_back(testing_support::DescribeArgs(a));
      auto list = suite::NewCollection();
      auto rec = suite::NewRecord();
      // Class "5" maps to FProjectID and any other class maps to FContractID; the single record
      // always has FIsEntry 1.
      rec->set("FAuditName", a.at(0).ToString() == "5" ? "所属项目" : "合同");
      rec->set("FAuditField", a.at(0).ToString() == "5" ? "FProjectID" : "FContractID");
      rec->set("FIsEntry", int16_t{1});
      list->add(Variant(rec));
      return Variant(list);
    });
  }

  static ctl::RichTextBox& Note(ctl::Form& f) { return *f.FindAs<ctl::RichTextBox>("txtNote"); }
  static void Press(ctl::Form& f, const char* button) {
    f.FindAs<ctl::CommandButton>(button)->PressButton();
  }
  // What the user does in the summary dialog the next time it opens.
  void InNote(std::function<void(ctl::Form&)> user) {
    windows().WhenOpened("frmNote", std::move(user));
  }
  void InItems(std::function<void(ctl::Form&)> user) {
    windows().WhenOpened("frmAduit", std::move(user));
  }
  // Reads the collection from index 1 to Size and writes each record as "class field isEntry",
  // joined by "; ". An empty field leaves a double space, as in "5  0".
  static std::string Mapping(const platform::ObjectRef& list) {
    std::string out;
    const int32_t n = platform::Get(list, "Size").ToLong();
    for (int32_t i = 1; i <= n; ++i) {
      const platform::ObjectRef rec = platform::Get(list, "", {i}).ToObject();
      out += (i == 1 ? "" : "; ") + platform::Get(rec, "Value", {"ItemClassID"}).ToText() + " " +
             platform::Get(rec, "Value", {"FieldName"}).ToText() + " " +
             platform::Get(rec, "Value", {"FIsEntry"}).ToText();
    }
    return out;
  }

  testing_support::FakeClass connection_;  // Q5Connection.AppConnection
  std::vector<std::string> queries;
  std::vector<std::string> itemCalls;
  Variant itemClassId;  // what the server gives as every class id, when set

 private:
  platform::ScopedFactory connectionFactory_;
};

// Template 7's first entry starts with the note "合同编号", and the typing is appended to it. The
// query is keyed by finterid 101, which is the template type set by OpenStored.
TEST_F(EntryDialogsTest, TheSummaryButtonEditsTheFormulaOfItsEntry) {
  std::string shown;
  InNote([&](ctl::Form& f) {
    shown = Note(f).Dump();
    Note(f).Type("与合同名称");
    Press(f, "cmdOK");
  });
  OpenStored(7, [](TestEditor& e) {
    e.realDialogs = true;
    e.Grid().ClickButtonCell(5, 1);
  });
  EXPECT_EQ(shown, "txtNote \"合同编号\" caret 4, red 0+4 \"合同编号\"");
  EXPECT_EQ(queries,
            (std::vector<std::string>{"Select FCaption from XR_VoucherTNote where finterid=101"}));
  // Only entry 0 (row 1) takes the new formula; entry 1 keeps its empty note.
  EXPECT_EQ(editor_->Entries()[0].FNote, "合同编号与合同名称");
  EXPECT_EQ(editor_->Entries()[1].FNote, "") << "the other entry keeps its own";
  EXPECT_TRUE(editor_->IsChanged());
}

// Every case reopens template 7 through a new editor, so each starts from the stored note and is
// not affected by the case before it.
TEST_F(EntryDialogsTest, TheSummaryDialogClosedWithoutAChangeLeavesTheTemplateUnchanged) {
  struct Case {
    const char* name;
    std::function<void(ctl::Form&)> user;
  };
  const Case cases[] = {
      {"OK without typing", [](ctl::Form& f) { Press(f, "cmdOK"); }},
      {"OK after typing and taking it back",
       [](ctl::Form& f) {
         Note(f).Type("甲");
         f.PressKey(key::kBack);
         Press(f, "cmdOK");
       }},
      {"Cancel after typing",
       [](ctl::Form& f) {
         Note(f).Type("甲");
         Press(f, "cmdCancel");
       }},
      {"Esc after a unit",
       [](ctl::Form& f) {
         // Double-clicking a unit adds it to the note, and Esc then throws the edit away.
         f.FindAs<ctl::ListBox>("lstNoteUnit")->DoubleClickItem(0);
         f.PressKey(key::kEscape);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InNote(c.user);
    OpenStored(7, [](TestEditor& e) {
      e.realDialogs = true;
      e.Grid().ClickButtonCell(5, 1);
      EXPECT_FALSE(e.IsChanged());
    });
    EXPECT_EQ(editor_->Entries()[0].FNote, "合同编号");
  }
}

// The dialog's grid has one row per class the server gave; row 2 is class 6, and "合同" is chosen
// there in column 3.
TEST_F(EntryDialogsTest, TheItemsButtonGivesTheEntryTheMappingChosen) {
  InItems([](ctl::Form& f) {
    ctl::Grid& g = *f.FindAs<ctl::Grid>("iSpread");
    g.ChooseItem(3, 2, g.FindItem(3, 2, "合同"));
    Press(f, "cmdOk");
  });
  platform::ObjectRef stored;
  OpenStored(7, [&](TestEditor& e) {
    e.realDialogs = true;
    stored = e.Entries()[0].Aduit;
    e.Grid().ClickButtonCell(6, 1);
  });
  ASSERT_TRUE(stored);
  // OK replaces the entry's mapping with a new collection rather than editing the stored one.
  EXPECT_NE(editor_->Entries()[0].Aduit, stored) << "a new collection";
  // Class 5 was left unmapped, so its field is empty and FIsEntry is 0; class 6 takes the field
  // that GetAuditFromBill gave for it.
  EXPECT_EQ(Mapping(editor_->Entries()[0].Aduit), "5  0; 6 FContractID 1");
  EXPECT_TRUE(editor_->IsChanged());
  // The dialog asks for the entry's account and bill type.
  EXPECT_EQ(itemCalls.at(0), "String \"UserID=1;UserName=管理员;\", Long 13");
  EXPECT_EQ(itemCalls.at(1), "String \"5\", Long 1, String \"UserID=1;UserName=管理员;\"");
}

// After Cancel, the stored two-record mapping is still the same object, yet the template counts as
// changed.
TEST_F(EntryDialogsTest, CancelledItemsKeepTheVeryMappingButChangeTheTemplate) {
  InItems([](ctl::Form& f) {
    ctl::Grid& g = *f.FindAs<ctl::Grid>("iSpread");
    g.ChooseItem(3, 1, g.FindItem(3, 1, "所属项目"));
    Press(f, "cmdCancel");
  });
  platform::ObjectRef stored;
  OpenStored(7, [&](TestEditor& e) {
    e.realDialogs = true;
    stored = e.Entries()[0].Aduit;
    e.Grid().ClickButtonCell(6, 1);
  });
  EXPECT_EQ(editor_->Entries()[0].Aduit, stored);
  EXPECT_EQ(platform::Get(stored, "Size"), Variant(int32_t{2}));
  EXPECT_TRUE(editor_->IsChanged());
}

// Row 1 of a new template has no mapping. Even closing the dialog by its close box leaves the
// entry an empty collection, and the classes are asked for under account 0.
TEST_F(EntryDialogsTest, AnEntryWithoutAMappingHandsTheDialogANewEmptyOne) {
  InItems([](ctl::Form& f) { f.PressCloseBox(); });
  OpenNew([](TestEditor& e) {
    e.realDialogs = true;
    ASSERT_FALSE(e.Entries()[0].Aduit);
    e.Grid().ClickButtonCell(6, 1);
  });
  ASSERT_TRUE(editor_->Entries()[0].Aduit);
  EXPECT_EQ(platform::Get(editor_->Entries()[0].Aduit, "Size"), Variant(int32_t{0}));
  EXPECT_EQ(itemCalls, (std::vector<std::string>{"String \"UserID=1;UserName=管理员;\", Long 0"}));
  EXPECT_TRUE(editor_->IsChanged());
}

// Row 2 of a new template holds no entry, so its buttons must neither open a dialog nor run the
// summary query.
TEST_F(EntryDialogsTest, ButtonsOfRowsWithoutAnEntryOpenNothing) {
  // No handler is set: a dialog that opened would fail the test.
  OpenNew([](TestEditor& e) {
    e.realDialogs = true;
    e.Grid().ClickButtonCell(5, 2);
    e.Grid().ClickButtonCell(6, 2);
    EXPECT_FALSE(e.IsChanged());
  });
  EXPECT_TRUE(queries.empty());
}

// The failing Execute2 stops the summary dialog from opening, and class id "X" makes the items
// dialog fail with "Type mismatch". Both errors are reported in order, and the note, the mapping
// and the changed flag stay as they were.
TEST_F(EntryDialogsTest, ADialogThatCannotOpenIsReportedAndChangesNothing) {
  connection_.object->Raises("Execute2", 20005, "数据库操作失败: demo.db");
  itemClassId = Variant("X");  // no number: the stored mapping cannot be shown
  platform::ObjectRef stored;
  OpenStored(7, [&](TestEditor& e) {
    e.realDialogs = true;
    stored = e.Entries()[0].Aduit;
    e.Grid().ClickButtonCell(5, 1);
    e.Grid().ClickButtonCell(6, 1);
    EXPECT_TRUE(e.IsLoaded()) << "the editor goes on";
  });
  EXPECT_EQ(Reports(), (std::vector<std::string>{"数据库操作失败: demo.db", "Type mismatch"}));
  EXPECT_EQ(editor_->Entries()[0].FNote, "合同编号");
  EXPECT_EQ(editor_->Entries()[0].Aduit, stored);
  EXPECT_FALSE(editor_->IsChanged());
}

}  // namespace
}  // namespace editor_testing
