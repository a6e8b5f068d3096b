#pragma once

// For the tests that meet the real help window (they link the front end):
// what the user reads in it and what the user does there, every click going
// through the window system as a mouse's does, so that a help window that a
// modal window blocks does not get it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <stdexcept>
#include <string>

#include "frontend/help_viewer.h"
#include "frontend/qt_text.h"
#include "tests/support/qt_environment.h"

namespace testing_support {

class HelpWindow {
 public:
  // The help window of the process; fails the test when none opened.
  HelpWindow() : viewer_(frontend::HelpViewer::Instance()) {
    if (viewer_ == nullptr) Fail("no help window opened");
  }

  frontend::HelpViewer* viewer() const { return viewer_; }
  QTreeWidget* contents() const { return Find<QTreeWidget>("contents"); }
  QTextBrowser* page() const { return Find<QTextBrowser>("page"); }

  // The contents list, one line a row, indented two blanks a level, "*"
  // after the line marked as the page shown.
  std::string Contents() const {
    std::string out;
    for (QTreeWidgetItemIterator it(contents()); *it != nullptr; ++it) {
      out += std::string(static_cast<std::size_t>(Depth(*it)) * 2, ' ') + Text((*it)->text(0));
      if ((*it)->isSelected()) out += " *";
      out += '\n';
    }
    return out;
  }
  // The first-level lines of the contents list, joined by " | ".
  std::string TopContents() const { return ContentsAt(0); }
  // The lines of the contents list `depth` levels down (0 the first level),
  // in the order the list shows them, joined by " | ".
  std::string ContentsAt(int depth) const {
    std::string out;
    for (QTreeWidgetItemIterator it(contents()); *it != nullptr; ++it) {
      if (Depth(*it) != depth) continue;
      out += (out.empty() ? "" : " | ") + Text((*it)->text(0));
    }
    return out;
  }
  // The line of the contents list marked as the page shown, "-" for none.
  std::string MarkedLine() const {
    const QTreeWidgetItem* item = contents()->currentItem();
    return item == nullptr ? std::string("-") : Text(item->text(0));
  }
  std::string PageText() const { return Text(page()->toPlainText()); }
  // The first line of the page shown: its heading.
  std::string PageHeading() const { return Text(page()->document()->firstBlock().text()); }
  // The text the page shows selected (what a search found).
  std::string Selected() const { return Text(page()->textCursor().selectedText()); }
  std::string FindStatus() const { return Text(Find<QLabel>("findStatus")->text()); }
  bool Enabled(const char* button) const { return Action(button)->isEnabled(); }

  // Clicks the line of the contents list that shows this title.
  void ClickContents(const std::string& title) const {
    for (QTreeWidgetItemIterator it(contents()); *it != nullptr; ++it) {
      if (Text((*it)->text(0)) != title) continue;
      contents()->scrollToItem(*it);
      Click(contents()->viewport(), contents()->visualItemRect(*it).center());
      return;
    }
    Fail("no line " + title + " in the contents");
  }
  // Clicks a button of the help window's toolbar ("back", "forward", "home",
  // "findNext", "findPrevious").
  void ClickButton(const char* name) const {
    QWidget* button = Find<QToolBar>("toolbar")->widgetForAction(Action(name));
    Click(button, button->rect().center());
  }
  // Clicks the link that shows this text on the page shown.
  void ClickLink(const std::string& text) const {
    const QString wanted = frontend::ToQString(text);
    for (QTextBlock block = page()->document()->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().isAnchor() || fragment.text() != wanted) continue;
        QTextCursor cursor(page()->document());
        cursor.setPosition(fragment.position() + 1);
        page()->setTextCursor(cursor);
        page()->ensureCursorVisible();
        Click(page()->viewport(), page()->cursorRect(cursor).center());
        return;
      }
    }
    Fail("no link " + text + " on the page");
  }
  // Types into the find box and presses Enter.
  void Search(const std::string& text) const {
    auto* box = Find<QLineEdit>("find");
    Click(box, box->rect().center());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // Letters and digits from the keyboard, Chinese from an input method.
    for (const QChar c : frontend::ToQString(text)) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(box, c.toLatin1());
      } else {
        QInputMethodEvent typed;
        typed.setCommitString(QString(c));
        QApplication::sendEvent(box, &typed);
      }
    }
    QTest::keyClick(box, Qt::Key_Return);
    Settle();
  }

  [[noreturn]] static void Fail(const std::string& why) {
    ADD_FAILURE() << why;
    throw std::logic_error(why);
  }

 private:
  template <typename W>
  W* Find(const char* name) const {
    auto* w = viewer_->findChild<W*>(QLatin1String(name));
    if (w == nullptr) Fail(std::string("the help window has no ") + name);
    return w;
  }
  QAction* Action(const char* name) const {
    auto* action = viewer_->findChild<QAction*>(QLatin1String(name));
    if (action == nullptr) Fail(std::string("the help window has no button ") + name);
    return action;
  }
  // How many levels down the contents list a line stands (0 the first level).
  static int Depth(const QTreeWidgetItem* item) {
    int depth = 0;
    for (const QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
  }
  static void Click(QWidget* w, QPoint at) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
    Settle();
  }

  frontend::HelpViewer* viewer_;
};

}  // namespace testing_support
