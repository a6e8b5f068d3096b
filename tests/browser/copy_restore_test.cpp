// Copying a template and bringing back what it was, as a user does it: the
// browser's 复制, 修改记录 and 已删除的模板, the editor they open and its save,
// over the whole suite on an SQLite file and on a PostgreSQL server.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/registration.h"
#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/process_state.h"
#include "component/publics.h"
#include "component/registration.h"
#include "editor/frm_template.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"
#include "tests/browser/browser_view.h"
#include "tests/browser/demo_backends.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace browser_testing {
namespace {

namespace ctl = platform::controls;
using platform::MsgResult;
using platform::ObjectRef;
using platform::Variant;

std::string TextOf(const ctl::Form& form, const char* box) {
  return Member<ctl::TextBox>(form, box).Text();
}

class CopyRestoreTest : public DemoBackendTest {
 protected:
  CopyRestoreTest() : DemoBackendTest("复制 账套.db") {}

  // A stored template as the database holds it now.
  ObjectRef Load(int32_t id) {
    const ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{component::CurrentPropsString(), id};
    return platform::CallByRef(reader, "Load", args).ToObject();
  }
  // Its header and each entry's source, account, direction, amount source and
  // summary, one a line.
  std::string Content(int32_t id, bool withHeader = true) {
    const ObjectRef rec = Load(id);
    const auto v = [](const ObjectRef& r, const char* name) {
      return component::RecordValue(r, name).ToText();
    };
    std::string out;
    if (withHeader) {
      out = v(rec, "FBillNo") + " " + v(rec, "FName") + " system " + v(rec, "FIsSystem") +
            " default " + v(rec, "FIsDefault") + "\n";
    }
    const ObjectRef entries = component::RecordValue(rec, "Entrys").ToObject();
    for (int32_t i = 1; i <= component::ListSize(entries); ++i) {
      const ObjectRef e = component::ListItem(entries, i).ToObject();
      out += v(e, "FAccProperty") + " " + v(e, "FAccNumber") + " " + v(e, "FAccDC") + " " +
             v(e, "FAmountFrom") + " " + v(e, "FNote") + "\n";
    }
    return out;
  }
  // The templates of a type and method, "number:id" with "*" for the
  // default and "S" for a system one.
  std::string Listed(int16_t method, int32_t tplType) {
    const ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{component::CurrentPropsString(), method, tplType};
    const ObjectRef records = platform::CallByRef(reader, "GetVchTplList", args).ToObject();
    std::string out;
    while (!platform::Get(records, "EOF").ToBool()) {
      const auto field = [&](const char* name) {
        return platform::Get(records, "Fields", {Variant(name)});
      };
      out +=
          (out.empty() ? "" : " ") + field("FBillNo").ToText() + ":" + field("FInterID").ToText();
      if (field("FIsDefault").ToLong() != 0) out += "*";
      if (field("FIsSystem").ToLong() != 0) out += "S";
      platform::Call(records, "MoveNext");
    }
    return out;
  }
  // The kinds of the template's recorded changes, newest first.
  std::string Kinds(int32_t id) {
    const ObjectRef history = platform::CreateObject(platform::class_id::kTemplateHistory);
    const ObjectRef list =
        platform::Call(history, "GetHistory", {component::CurrentPropsString(), id}).ToObject();
    std::string out;
    for (int32_t i = 1; i <= component::ListSize(list); ++i) {
      const std::string kind =
          component::RecordValue(component::ListItem(list, i).ToObject(), "FKind").ToText();
      if (!kind.empty()) out += (out.empty() ? "" : " ") + kind;
    }
    return out;
  }
  // The template `id` renamed in the editor of the browser (`prefix` typed
  // before its name), saved.
  void Rename(int32_t id, const std::string& prefix) {
    windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
      Member<ctl::TextBox>(form, "txtTplName").Type(prefix);
      form.ClickMenu("mnuFileSave");
      form.ClickMenu("mnuFileExit");
    });
    ui().Answer(MsgResult::OK);  // 模板保存成功!
    ShowBrowser([&](ctl::Form& b) { List(b).DoubleClickItem("K" + std::to_string(id)); });
  }
};

// 复制 on the system template of 付款申请: the editor opens on a new template
// holding its entries, without number and name, unlocked; saved, it is an
// ordinary template of the same type beside the system one, which is as it was.
TEST_P(CopyRestoreTest, ACopyOfTheSystemTemplateIsSavedAsAnOrdinaryOne) {
  const std::string listedBefore = Listed(1, 201);
  ASSERT_NE(listedBefore.find("SYS-201:47"), std::string::npos) << listedBefore;
  const std::string systemBefore = Content(47);
  std::string opened;
  windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    opened = std::string(e.IsNewTemplate() ? "new" : "stored") + " no \"" + TextOf(e, "txtTplNo") +
             "\" name \"" + TextOf(e, "txtTplName") + "\" type " +
             std::to_string(e.CurrentTemplate().TplType) + " system " +
             std::to_string(e.CurrentTemplate().IsSystem) + " rows " +
             std::to_string(Member<ctl::Grid>(e, "tSpread").MaxRows()) +
             (Member<ctl::Label>(e, "lblSystem").Visible() ? " locked" : "");
    Member<ctl::TextBox>(e, "txtTplNo").Type("MY-201");
    Member<ctl::TextBox>(e, "txtTplName").Type("付款申请(本公司)");
    e.ClickMenu("mnuFileSave");
    e.ClickMenu("mnuFileExit");
  });
  ui().Answer(MsgResult::OK);  // 模板保存成功!
  std::string keys;
  ShowBrowser([&](ctl::Form& b) {
    Tree(b).ClickNode("R1gi201");
    List(b).ClickItem("K47");
    b.ClickMenu("mnuEditCopy");
    keys = ListKeys(b);
  });

  EXPECT_EQ(opened, "new no \"\" name \"\" type 201 system 0 rows 3");
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
  const std::string listed = Listed(1, 201);
  ASSERT_EQ(listed.size(), listedBefore.size() + std::string(" MY-201:00").size()) << listed;
  const std::size_t at = listed.find("MY-201:");
  ASSERT_NE(at, std::string::npos) << listed;
  const int32_t copyId = Variant(listed.substr(at + 7, 2)).ToLong();
  EXPECT_EQ(keys.find("K" + std::to_string(copyId)) != std::string::npos, true) << keys;
  EXPECT_EQ(Content(copyId), "MY-201 付款申请(本公司) system 0 default 0\n" + Content(47, false));
  EXPECT_EQ(Content(47), systemBefore);
  EXPECT_EQ(Kinds(copyId), "新增");
  EXPECT_EQ(Kinds(47), "新增");
}

// 修改记录 on a renamed template lists both versions; the older one, shown
// beside the current one with its name marked, is put back by the editor
// and its save is recorded as a restore.
TEST_P(CopyRestoreTest, AnOlderVersionIsRestoredThroughTheEditor) {
  const std::string before = Content(2);
  Rename(2, "新");
  ASSERT_NE(Content(2), before);

  std::vector<std::string> versions, compared;
  std::string caption, nameInEditor;
  bool changedInEditor = false;
  windows().WhenOpened("frmTemplateHistory", [&](ctl::Form& form) {
    caption = form.Caption();
    auto& list = Member<ctl::ListView>(form, "lvwHistory");
    for (int i = 1; i <= list.ItemCount(); ++i) {
      versions.push_back(list.ItemAt(i).SubItem(3) + " " + list.ItemAt(i).SubItem(4));
    }
    const ctl::Grid& grid = Member<ctl::Grid>(form, "grdCompare");
    for (int row = 1; row <= grid.MaxRows(); ++row) {
      if (grid.CellText(1, row).empty()) continue;
      compared.push_back(grid.CellText(2, row) + ": " + grid.CellText(3, row) + " | " +
                         grid.CellText(4, row));
    }
    Member<ctl::CommandButton>(form, "cmdRestore").PressButton();
  });
  windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    nameInEditor = TextOf(e, "txtTplName");
    changedInEditor = e.IsChanged();
    e.ClickMenu("mnuFileSave");
    e.ClickMenu("mnuFileExit");
  });
  ui().Answer(MsgResult::OK);  // 模板保存成功!
  ShowBrowser([&](ctl::Form& b) {
    List(b).ClickItem("K2");
    b.ClickMenu("mnuViewHistory");
  });

  EXPECT_EQ(caption, "修改记录 - T101-1-02 新合同登记(按项目)");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0], "修改 模板名称 合同登记(按项目) → 新合同登记(按项目)");
  EXPECT_EQ(compared, std::vector<std::string>{"模板名称: 合同登记(按项目) | 新合同登记(按项目)"});
  EXPECT_EQ(nameInEditor, "合同登记(按项目)");
  EXPECT_TRUE(changedInEditor);
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
  EXPECT_EQ(Content(2), before);
  EXPECT_EQ(Kinds(2), "恢复 修改 新增");
}

// Another user saves the template while the restored version waits in the
// editor: the restore's save is refused as any stale save is, the editor
// keeps it, and nothing is recorded for it.
TEST_P(CopyRestoreTest, ARestoreOverAChangeMadeMeanwhileIsRefused) {
  Rename(2, "新");
  const auto renameAsAccountant = [&](const std::string& name) {
    const std::string props = "Database={" + database_ + "};UserID=2;UserName=张会计;";
    const ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args load{props, int32_t{2}};
    const ObjectRef record = platform::CallByRef(reader, "Load", load).ToObject();
    platform::Put(record, "Value", name, {Variant("FName")});
    // Load names an entry's account number as the save does not.
    const ObjectRef entries = component::RecordValue(record, "Entrys").ToObject();
    for (int32_t i = 1; i <= component::ListSize(entries); ++i) {
      const ObjectRef entry = component::ListItem(entries, i).ToObject();
      component::SetRecordValue(entry, "FAccNum", component::RecordValue(entry, "FAccNumber"));
    }
    const ObjectRef update = platform::CreateObject(platform::class_id::kTemplateUpdate);
    platform::Args save{props, false, Variant(record)};
    platform::CallByRef(update, "Save", save);
  };
  std::string nameAfterRefusal;
  bool changedAfterRefusal = false;
  windows().WhenOpened("frmTemplateHistory", [&](ctl::Form& form) {
    Member<ctl::CommandButton>(form, "cmdRestore").PressButton();
  });
  windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    renameAsAccountant("张会计的名称");
    e.ClickMenu("mnuFileSave");
    nameAfterRefusal = TextOf(e, "txtTplName");
    changedAfterRefusal = e.IsChanged();
    form.PressCloseBox();  // the question: No
  });
  ui().Answer(MsgResult::No);
  ShowBrowser([&](ctl::Form& b) {
    List(b).ClickItem("K2");
    b.ClickMenu("mnuViewHistory");
  });

  EXPECT_EQ(nameAfterRefusal, "合同登记(按项目)");
  EXPECT_TRUE(changedAfterRefusal);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("修改, 您的修改没有保存"), std::string::npos) << Reports()[0];
  EXPECT_EQ(component::RecordValue(Load(2), "FName").ToText(), "张会计的名称");
  EXPECT_EQ(Kinds(2), "修改 修改 新增");
}

// A user who may not edit templates (the supervisor may delete, not edit)
// sees the versions, but 恢复此版本 opens no editor and changes nothing.
TEST_P(CopyRestoreTest, ARestoreWithoutTheRightToEditEndsSilently) {
  Rename(2, "新");
  const std::string renamed = Content(2);
  LogIn(suite::demo::kSupervisor, "赵主管");
  bool restoreOffered = false;
  windows().WhenOpened("frmTemplateHistory", [&](ctl::Form& form) {
    auto& restore = Member<ctl::CommandButton>(form, "cmdRestore");
    restoreOffered = restore.Enabled();
    restore.PressButton();
  });
  ShowBrowser([&](ctl::Form& b) {
    List(b).ClickItem("K2");
    b.ClickMenu("mnuViewHistory");
  });

  EXPECT_TRUE(restoreOffered);
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
  EXPECT_EQ(Content(2), renamed);
  EXPECT_EQ(Kinds(2), "修改 新增");
}

// A deleted template is listed under its type by 已删除的模板 and comes back
// under its own id; when another template took its number meanwhile the
// user is told so and gives a new one. The cases run one after the other on
// one database.
TEST_P(CopyRestoreTest, ADeletedTemplateIsBroughtBackUnderItsType) {
  struct Case {
    const char* name;
    int32_t id;
    const char* deleted;  // what 已删除的模板 lists: number, name, who
    bool numberTaken;     // a copy of template 1 takes its number first
    const char* typed;    // the number the user types in the editor
    const char* listed;   // the type's templates afterwards, the copy's id as #
  };
  const Case cases[] = {
      {"its number free", 2, "T101-1-02 合同登记(按项目) 管理员", false, "",
       "T101-1-01:1* T101-1-02:2 T101-1-03:3"},
      {"its number taken", 3, "T101-1-03 合同登记(暂估) 管理员", true, "T101-1-09",
       "T101-1-01:1* T101-1-02:2 T101-1-03:# T101-1-09:3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t boxesBefore = ui().boxes().size();
    const std::string key = "K" + std::to_string(c.id);
    const std::string before = Content(c.id, false);
    std::vector<std::string> deleted;
    std::string numberInEditor;
    bool newInEditor = false;
    if (c.numberTaken) {
      // Another template takes the number: a copy of template 1.
      windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
        Member<ctl::TextBox>(form, "txtTplNo").Type(std::string(c.deleted).substr(0, 9));
        Member<ctl::TextBox>(form, "txtTplName").Type("占用编号");
        form.ClickMenu("mnuFileSave");
        form.ClickMenu("mnuFileExit");
      });
    }
    windows().WhenOpened("frmDeletedTemplates", [&](ctl::Form& form) {
      auto& list = Member<ctl::ListView>(form, "lvwDeleted");
      for (int i = 1; i <= list.ItemCount(); ++i) {
        deleted.push_back(list.ItemAt(i).Text() + " " + list.ItemAt(i).SubItem(1) + " " +
                          list.ItemAt(i).SubItem(3));
      }
      Member<ctl::CommandButton>(form, "cmdRestore").PressButton();
    });
    windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
      auto& e = dynamic_cast<editor::frmTemplate&>(form);
      numberInEditor = TextOf(e, "txtTplNo");
      newInEditor = e.IsNewTemplate();
      if (*c.typed != '\0') Member<ctl::TextBox>(e, "txtTplNo").Type(c.typed);
      e.ClickMenu("mnuFileSave");
      e.ClickMenu("mnuFileExit");
    });
    ui().Answer(MsgResult::Yes);                    // 确认要删除该模板吗？
    if (c.numberTaken) ui().Answer(MsgResult::OK);  // the copy saved
    if (c.numberTaken) ui().Answer(MsgResult::OK);  // the number is in use
    ui().Answer(MsgResult::OK);                     // 模板保存成功!
    ShowBrowser([&](ctl::Form& b) {
      List(b).ClickItem(key);
      b.ClickMenu("mnuEditDel");
      if (c.numberTaken) {
        List(b).ClickItem("K1");
        b.ClickMenu("mnuEditCopy");
      }
      b.ClickMenu("mnuViewDeleted");
    });

    EXPECT_EQ(deleted, std::vector<std::string>{c.deleted});
    EXPECT_TRUE(newInEditor);
    EXPECT_EQ(numberInEditor, c.numberTaken ? "" : std::string(c.deleted).substr(0, 9));
    EXPECT_TRUE(Reports().empty()) << Reports()[0];
    std::string listed = Listed(1, 101);
    // The copy's id is whatever the database gave it.
    const std::size_t copy = listed.find(":4");
    if (copy != std::string::npos) listed.replace(copy + 1, 2, "#");
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(Content(c.id, false), before);
    EXPECT_EQ(Kinds(c.id), "恢复 删除 新增");
    std::vector<std::string> boxes;
    for (std::size_t i = boxesBefore; i < ui().boxes().size(); ++i) {
      boxes.push_back(ui().boxes()[i].text);
    }
    const std::string inUse = "模板编号“" + std::string(c.deleted).substr(0, 9) +
                              "”已被其他模板使用, 请为恢复的模板输入新的编号";
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), inUse), c.numberTaken ? 1 : 0);
  }
}

// The list's popup menu, as the user reaches it with the right button: the
// row under the pointer is selected first, 复制 opens the editor on a copy of
// it and 修改记录 the versions of it, the commands of the menu bar running.
TEST_P(CopyRestoreTest, ThePopupMenuOfARowCopiesItAndShowsItsVersions) {
  std::string selectedAtPopup, history, keyboardAnchor;
  bool newInEditor = false;
  windows().WhenOpened("frmTemplate", [&](ctl::Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    newInEditor = e.IsNewTemplate();
    Member<ctl::TextBox>(e, "txtTplNo").Type("T101-1-09");
    Member<ctl::TextBox>(e, "txtTplName").Type("合同登记(复制)");
    e.ClickMenu("mnuFileSave");
    e.ClickMenu("mnuFileExit");
  });
  windows().WhenOpened("frmTemplateHistory", [&](ctl::Form& form) {
    history = form.Caption();
    form.PressCloseBox();
  });
  ui().Answer(MsgResult::OK);  // 模板保存成功!
  ShowBrowser([&](ctl::Form& b) {
    List(b).ClickItem("K1");
    List(b).RightClick("K2");
    selectedAtPopup = List(b).SelectedItem()->Key();
    EXPECT_TRUE(b.ChoosePopupItem("mnuPopupCopy"));
    EXPECT_EQ(b.OpenPopup(), nullptr);
    List(b).RightClick("K2");
    EXPECT_TRUE(b.ChoosePopupItem("mnuPopupHistory"));
    // From the keyboard, under the selected row; Escape closes it.
    List(b).ClickItem("K1");
    b.PressKey(ctl::key::kF10, ctl::shift::kShift);
    keyboardAnchor = b.PopupAnchor() != nullptr ? b.PopupAnchor()->Name() : "none";
    b.PressKey(ctl::key::kEscape);
    EXPECT_EQ(b.OpenPopup(), nullptr);
    b.PressKey(ctl::key::kApps);
    EXPECT_NE(b.OpenPopup(), nullptr);
  });

  EXPECT_EQ(selectedAtPopup, "K2");
  EXPECT_TRUE(newInEditor);
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
  const std::string listed = Listed(1, 101);
  const std::size_t at = listed.find("T101-1-09:");
  ASSERT_NE(at, std::string::npos) << listed;
  const int32_t copyId = Variant(listed.substr(at + 10, 2)).ToLong();
  EXPECT_EQ(Content(copyId), "T101-1-09 合同登记(复制) system 0 default 0\n" + Content(2, false));
  EXPECT_EQ(history, "修改记录 - T101-1-02 合同登记(按项目)");
  EXPECT_EQ(keyboardAnchor, "lvwTpl");
}

// Which items of the popup a user can choose: the commands of the menu bar
// that user holds the right to, those on a template only over a row.
TEST_P(CopyRestoreTest, ThePopupMenuOffersWhatTheUserMayDo) {
  struct Case {
    const char* name;
    int32_t user;
    const char* node;  // the tree node clicked first
    const char* row;   // right-clicked; "" for the empty part of the list
    const char* items;
  };
  const Case cases[] = {
      {"every right, on a row", suite::demo::kAdmin, "R1gi101", "K2",
       "New+ Edit+ Copy+ Del+ Default+ History+ Refresh+"},
      {"every right, on the empty part", suite::demo::kAdmin, "R1gi101", "",
       "New+ Edit- Copy- Del- Default- History- Refresh+"},
      {"no type clicked", suite::demo::kAdmin, "R1", "",
       "New- Edit- Copy- Del- Default- History- Refresh+"},
      {"new and edit only", suite::demo::kAccountant, "R1gi101", "K2",
       "New+ Edit+ Copy+ Del- Default+ History+ Refresh+"},
      {"delete only", suite::demo::kSupervisor, "R1gi101", "K2",
       "New- Edit- Copy- Del+ Default+ History+ Refresh+"},
      {"no right", suite::demo::kAuditor, "R1gi101", "K2",
       "New- Edit- Copy- Del- Default+ History+ Refresh+"},
  };
  int editorsOpened = 0;
  windows().WheneverOpened("frmTemplate", [&](ctl::Form& form) {
    ++editorsOpened;
    form.Discard();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogIn(c.user, "用户");
    std::string items;
    bool copied = false;
    const int editorsBefore = editorsOpened;
    ShowBrowser([&](ctl::Form& b) {
      Tree(b).ClickNode(c.node);
      List(b).RightClick(c.row);
      for (const char* item : {"New", "Edit", "Copy", "Del", "Default", "History", "Refresh"}) {
        const auto& popupItem = Member<ctl::MenuItem>(b, std::string("mnuPopup") + item);
        items += (items.empty() ? "" : " ") + std::string(item) + (popupItem.Enabled() ? "+" : "-");
      }
      // A disabled item cannot be chosen: nothing opens.
      copied = b.ChoosePopupItem("mnuPopupCopy");
      if (!copied) b.DismissPopup();
    });
    EXPECT_EQ(items, c.items);
    const bool mayCopy = std::string(c.items).find("Copy+") != std::string::npos;
    EXPECT_EQ(copied, mayCopy);
    EXPECT_EQ(editorsOpened - editorsBefore, mayCopy ? 1 : 0);
    EXPECT_TRUE(Reports().empty()) << Reports()[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CopyRestoreTest,
                         testing::Values(Backend::kSqlite, Backend::kPostgresql), BackendName);

}  // namespace
}  // namespace browser_testing
