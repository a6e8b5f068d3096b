#pragma once

#include <QMainWindow>

#include <map>
#include <string>

#include "platform/help_book.h"

class QAction;
class QEvent;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace frontend {

// The help window: a help book's pages in a browser, its contents list
// beside them, back, forward and the start page, and a find box that
// searches the text of every page (F3 the next place, Shift+F3 the one
// before). It is not modal: the user reads it beside the windows and goes on
// working in them, though those are modal (see StayReachable), and it stays
// above a modal window that opens after it. One for the process; the next F1
// shows it again on top, at the asking window's page and with a fresh search.
// It first opens beside the window that asked, then where the user put it
// (remembered across runs when the program remembers places).
//
// Object names, for tests and scripts: "contents" (the list), "page" (the
// browser), "find" (the box), "findStatus", and the actions "back",
// "forward", "home", "findNext", "findPrevious".
class HelpViewer : public QMainWindow {
 public:
  // Shows `book` at its start page in the viewer of the process (made at the
  // first call), raised above the other windows. Needs a QApplication.
  static HelpViewer& Open(const platform::HelpBook& book);
  // The viewer of the process, or null before the first Open.
  static HelpViewer* Instance();
  // Deletes the viewer, e.g. before the QApplication goes.
  static void Discard();

  const platform::HelpBook& book() const { return book_; }
  // The page shown, with the place in it when a link gave one: "editor.html#grid".
  std::string CurrentPage() const;

  // Finds the find box's text after (or before) the selection: on the page
  // shown, then on the following (or preceding) pages in the order of the
  // contents, coming round to the page shown. Returns false, and says so
  // below the box, when no page holds it.
  bool Find(bool backward);

 protected:
  bool event(QEvent* e) override;

 private:
  HelpViewer();
  void Show(const platform::HelpBook& book);
  void FillContents();
  void MarkInContents(const std::string& shown);
  QString PlainTextOf(const std::string& page);
  bool FindOnPage(const QString& text, bool backward, bool fromEdge);
  // A modal window blocks every window that is not its own: the viewer
  // makes itself belong to the innermost one, so that it can still be used.
  void StayReachable();
  void StayReachableLater();
  // Beside the window that asked for help (see PlaceBeside), within its screen.
  void PlaceBesideAsker();

  platform::HelpBook book_;
  std::map<std::string, QString> plainTexts_;  // page -> its text, made at its first search
  QTextBrowser* page_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QLineEdit* find_ = nullptr;
  QLabel* findStatus_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
  QMetaObject::Connection ownerClosed_;
  bool marking_ = false;  // the contents follow the page: no page change back
  bool placed_ = false;   // placed at its first showing; then where the user puts it
};

}  // namespace frontend
