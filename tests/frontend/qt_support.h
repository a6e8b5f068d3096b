#pragma once

// Shared by the front end's tests: a QApplication on Qt's offscreen platform
// for the whole run, a sample window with one control of each kind the
// browser uses, and helpers that flatten widgets into text as the user
// sees them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/fonts.h"
#include "frontend/form_window.h"
#include "frontend/pictures.h"
#include "frontend/qt_text.h"
#include "platform/controls/controls.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/qt_environment.h"

namespace frontend_test {

namespace ctl = platform::controls;

using testing_support::RowsText;
using testing_support::Settle;
using testing_support::Text;

// A double-click as the window system delivers it (press, release, double-click,
// release), at a point of `w`.
inline void DoubleClick(QWidget* w, QPoint pos) {
  QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), pos));
}

// The name of the known picture an icon shows ("folder"), "?" for another
// picture, empty for none.
inline std::string PictureOf(const QIcon& icon) {
  if (icon.isNull()) return {};
  const QImage shown = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
  for (const std::string& name : frontend::KnownPictures()) {
    if (frontend::DrawPicture(name, 16).toImage().convertToFormat(QImage::Format_ARGB32) == shown) {
      return name;
    }
  }
  return "?";
}

// The nodes of a tree widget, one a line, indented two blanks a level:
//   实际成本法部分 [folder] +
//     合同 [folderopen] *
// (the picture shown, "+" expanded, "*" selected).
inline void FlattenNode(const QTreeWidgetItem* item, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += Text(item->text(0));
  if (!item->icon(0).isNull()) out += " [" + PictureOf(item->icon(0)) + "]";
  if (item->isExpanded()) out += " +";
  if (item->isSelected()) out += " *";
  out += '\n';
  for (int i = 0; i < item->childCount(); ++i) FlattenNode(item->child(i), depth + 1, out);
}

inline std::string TreeText(const QTreeWidget* tree) {
  std::string out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) FlattenNode(tree->topLevelItem(i), 0, out);
  return out;
}

// The buttons of a toolbar as the user sees them: "新增 修改(disabled) | 退出",
// hidden buttons left out, "(on)" for a pressed check button.
inline std::string ToolbarText(const QToolBar* bar) {
  std::string out;
  for (const QAction* action : bar->actions()) {
    if (!action->isVisible()) continue;
    if (!out.empty()) out += ' ';
    if (action->isSeparator()) {
      out += '|';
      continue;
    }
    out += Text(action->text());
    if (!action->isEnabled()) out += "(disabled)";
    if (action->isChecked()) out += "(on)";
  }
  return out;
}

// A menu's items: "新增(&N)\tCtrl+N | - | 退出(&E)", with "(checked)",
// "(disabled)" and hidden items left out.
inline std::string MenuText(const QMenu* menu) {
  std::string out;
  for (const QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    if (!out.empty()) out += " | ";
    if (action->isSeparator()) {
      out += '-';
      continue;
    }
    out += Text(action->text());
    if (action->isChecked()) out += "(checked)";
    if (!action->isEnabled()) out += "(disabled)";
  }
  return out;
}

// A window with one control of each kind the browser uses, laid out as the
// browser lays itself out, and logic like the browser's: a column click
// sorts, the grip drags the splitter, the view menu switches the status bar.
// It records what reached it.
class SampleForm : public ctl::Form {
 public:
  SampleForm() : Form("frmSample") {
    SetCaption("凭证模板设置");
    SetClientSize(8565, 6300);
    SetKeyPreview(true);

    imlHot.AddImage("closed", "folder");
    imlHot.AddImage("open", "folder-open");
    imlHot.AddImage("tpl", "document");
    imlHot.AddImage("default", "document-check");
    for (const char* picture : {"new", "delete", "exit"}) imlTool.AddImage(picture, picture);

    tbToolBar.SetImages(&imlTool);
    tbToolBar.AddButton("New", "新增", ctl::ButtonStyle::Default, 1).SetToolTipText("新增");
    tbToolBar.AddButton("Delete", "删除", ctl::ButtonStyle::Default, 2).SetToolTipText("删除");
    tbToolBar.AddSeparator();
    tbToolBar.AddButton("Exit", "退出", ctl::ButtonStyle::Default, 3).SetToolTipText("退出");
    tbToolBar.ButtonClick.Connect([this](ctl::ToolbarButton& b) {
      log.push_back("ButtonClick " + b.Key());
      if (b.Key() == "Exit") Close();
    });

    SSPTitleClass.Move(90, 600, 2640, 315);
    SSPTitleClass.SetCaption("事务类型");
    SSPTitleItem.Move(2775, 600, 4950, 315);
    SSPTitleItem.SetCaption(" 凭证模板");

    tvwTplType.Move(60, 945, 2670, 4785);
    tvwTplType.SetImages(&imlHot);
    tvwTplType.AddNode("", "R1", "实际成本法部分", 1, 2).SetExpanded(true);
    tvwTplType.AddNode("R1", "R1gi101", "合同", 1, 2);
    tvwTplType.AddNode("R1", "R1gi102", "付款申请", 1, 2);
    tvwTplType.NodeClick.Connect([this](ctl::Node& n) { log.push_back("NodeClick " + n.Key()); });

    lvwTpl.Move(2745, 915, 6180, 4830);
    lvwTpl.SetSmallIcons(&imlHot);
    lvwTpl.AddColumn("模板编号", 1200);
    lvwTpl.AddColumn("模板名称", 2000);
    lvwTpl.AddColumn("修改日期", 2000);
    AddTemplate("K1", "T002", "合同付款", "2024-03-01 10:00:00");
    AddTemplate("K2", "T001", "合同结算", "2024-01-15 09:30:00");
    AddTemplate("K3", "T003", "预算调整", "2023-12-31 23:59:59");
    lvwTpl.ItemClick.Connect([this](ctl::ListItem& i) { log.push_back("ItemClick " + i.Key()); });
    lvwTpl.DblClick.Connect([this] { log.push_back("DblClick"); });
    lvwTpl.ColumnClick.Connect([this](ctl::ColumnHeader& c) {
      log.push_back("ColumnClick " + std::to_string(c.Index()));
      if (c.Index() == sortColumn)
        lvwTpl.SetOrder(lvwTpl.Order() == ctl::SortOrder::Ascending ? ctl::SortOrder::Descending
                                                                    : ctl::SortOrder::Ascending);
      else
        lvwTpl.SetOrder(ctl::SortOrder::Ascending);
      lvwTpl.SetSortKey(c.Index() - 1);
      lvwTpl.SetSorted(true);
      sortColumn = c.Index();
    });

    imgSplitVer.Move(2730, 615, 90, 5385);
    imgSplitVer.MouseDown.Connect([this](int, int, int, int) {
      picSplitVer.Move(imgSplitVer.Left(), imgSplitVer.Top(), imgSplitVer.Width() / 2,
                       imgSplitVer.Height() - 20);
      picSplitVer.ZOrder(0);
      picSplitVer.SetVisible(true);
      splitMoving = true;
    });
    imgSplitVer.MouseMove.Connect([this](int, int, int x, int) {
      if (splitMoving) picSplitVer.SetLeft(imgSplitVer.Left() + x);
    });
    imgSplitVer.MouseUp.Connect([this](int, int, int, int) {
      tvwTplType.SetWidth(picSplitVer.Left());
      picSplitVer.SetVisible(false);
      splitMoving = false;
    });
    picSplitVer.Move(2775, 615, 60, 5400);
    picSplitVer.SetBackColor(ctl::Rgb(128, 128, 128));
    picSplitVer.SetVisible(false);

    sbStatusBar.AddPanel("Status", "就绪");
    sbStatusBar.AddPanel("Passtime");
    sbStatusBar.AddPanel("wait");

    mnuFileNew.Click.Connect([this](ctl::MenuItem&) { log.push_back("mnuFileNew"); });
    mnuFileExit.Click.Connect([this](ctl::MenuItem&) { Close(); });
    mnuViewStatus.SetChecked(true);
    mnuViewStatus.Click.Connect([this](ctl::MenuItem&) {
      mnuViewStatus.SetChecked(!mnuViewStatus.Checked());
      sbStatusBar.SetVisible(mnuViewStatus.Checked());
    });

    Resize.Connect([this] {
      log.push_back("Resize " + std::to_string(ScaleWidth()) + "x" + std::to_string(ScaleHeight()));
    });
    KeyDown.Connect([this](int& code, int shift) {
      log.push_back("KeyDown " + std::to_string(code) + "/" + std::to_string(shift));
    });
  }

  void AddTemplate(const std::string& key, const std::string& number, const std::string& name,
                   const std::string& date) {
    ctl::ListItem& item = lvwTpl.AddItem(key, number, 3, 3);
    item.SetSubItem(1, name);
    item.SetSubItem(2, date);
  }

  ctl::ImageList& imlHot = Add<ctl::ImageList>("imlHot");
  ctl::ImageList& imlTool = Add<ctl::ImageList>("imlTool");
  ctl::Toolbar& tbToolBar = Add<ctl::Toolbar>("tbToolBar");
  ctl::CaptionPanel& SSPTitleClass = Add<ctl::CaptionPanel>("SSPTitleClass");
  ctl::CaptionPanel& SSPTitleItem = Add<ctl::CaptionPanel>("SSPTitleItem");
  ctl::TreeView& tvwTplType = Add<ctl::TreeView>("tvwTplType");
  ctl::ListView& lvwTpl = Add<ctl::ListView>("lvwTpl");
  ctl::Image& imgSplitVer = Add<ctl::Image>("imgSplitVer");
  ctl::PictureBox& picSplitVer = Add<ctl::PictureBox>("picSplitVer");
  ctl::StatusBar& sbStatusBar = Add<ctl::StatusBar>("sbStatusBar");
  ctl::MenuItem& mnuFile = AddMenu("mnuFile", "文件(&F)");
  ctl::MenuItem& mnuFileNew = mnuFile.AddItem("mnuFileNew", "新增(&N)", "Ctrl+N");
  ctl::MenuItem& mnuFileSkip1 = mnuFile.AddSeparator("mnuFileSkip1");
  ctl::MenuItem& mnuFileExit = mnuFile.AddItem("mnuFileExit", "退出(&E)");
  ctl::MenuItem& mnuView = AddMenu("mnuView", "视图(&V)");
  ctl::MenuItem& mnuViewStatus = mnuView.AddItem("mnuViewStatus", "状态条(&S)");

  std::vector<std::string> log;
  int sortColumn = 1;
  bool splitMoving = false;
};

// A fresh registry, headless message host and window host per test (see
// HeadlessTest); an error that a user action let through to the host's
// error handler fails the test too.
class FrontendTest : public testing_support::HeadlessTest {
 protected:
  void TearDown() override {
    const auto& errors = ui().handledErrors();
    for (std::size_t i = expectedHandledErrors_; i < errors.size(); ++i) {
      ADD_FAILURE() << "error reached the handler: " << errors[i].number << " "
                    << errors[i].description;
    }
    HeadlessTest::TearDown();
    Settle();
  }

  // Errors a test means to reach the handler.
  std::size_t expectedHandledErrors_ = 0;
};

// A window of type F (made from `args`), loaded and shown as the model sees
// it, and its real window, drawn but not on the screen until ShowWindow.
template <typename F>
class WindowTest : public FrontendTest {
 protected:
  template <typename... A>
  explicit WindowTest(A&&... args) : form(std::forward<A>(args)...) {
    form.LoadForm();
    form.Show();
    window = std::make_unique<frontend::FormWindow>(form);
  }

  void ShowWindow() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  F form;
  std::unique_ptr<frontend::FormWindow> window;
};

}  // namespace frontend_test
