/*
 * Shows a help book in one main window that is reused across openings: a contents tree beside a
 * text browser that reads pages and pictures from the book's files, under a toolbar for back,
 * forward, the start page and find. Open creates the viewer on demand (Current keeps it, and goes
 * null once the window is deleted), and Show loads the book, rebuilding the tree only when the
 * book differs, then places and raises the window. Moving in the browser marks the matching
 * contents entry, and choosing an entry moves the browser; marking_ keeps the two from feeding
 * each other. Find searches the shown page, then the other pages in contents order, with a
 * per-page plain-text cache. While a modal window is open, the viewer takes it as its transient
 * parent so that it stays usable above it.
 */
#include "frontend/help_viewer.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/qt_text.h"
#include "frontend/window_memory.h"
#include "frontend/x11_hints.h"
#include "platform/error.h"

namespace frontend {
namespace {

// The name the help window's place is remembered by.
constexpr const char* kPlaceName = "HelpViewer";

// The one viewer. QPointer turns null when the viewer is deleted, so Open builds a new one after
// Discard.
QPointer<HelpViewer>& Current() {
  static QPointer<HelpViewer> viewer;
  return viewer;
}

// The page part of a link: "editor.html#grid" is "editor.html".
std::string PageOf(const std::string& target) {
  // With no '#', find gives npos and substr keeps the whole string: "editor.html" stays
  // "editor.html".
  return target.substr(0, target.find('#'));
}

// Reads the pages and pictures of the book shown, by the names links give.
class PageBrowser : public QTextBrowser {
 public:
  PageBrowser(const platform::HelpBook& book, QWidget* parent)
      : QTextBrowser(parent), book_(book) {}

  // The link's path is looked up among the book's files with one leading '/' dropped, so
  // "/pics/a.png" and "pics/a.png" name the same file. A missing HTML page gives a short generated
  // page that names the escaped link. A missing file of any other kind, or a resource that is
  // neither HTML nor image, gives an empty QVariant.
  QVariant loadResource(int type, const QUrl& name) override {
    std::string file = ToUtf8(name.path());
    if (!file.empty() && file.front() == '/') file.erase(0, 1);
    const std::string* bytes = book_.File(file);
    if (type == QTextDocument::HtmlResource) {
      if (bytes != nullptr) return ToQString(*bytes);
      return QStringLiteral(
                 "<html><body><h1>找不到页面</h1><p>帮助中没有页面 %1。</p></body></html>")
          .arg(name.toString().toHtmlEscaped());
    }
    if (type == QTextDocument::ImageResource && bytes != nullptr) {
      QImage picture;
      // loadFromData tells the format from the bytes. If they cannot be read, the null QImage is
      // returned.
      picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                           static_cast<int>(bytes->size()));
      return picture;
    }
    return {};
  }

 private:
  // Because this is a reference to the viewer's book_, the browser sees each book that Show
  // assigns later, with no new browser.
  const platform::HelpBook& book_;  // the viewer's, which outlives this
};

}  // namespace

// Raises before any widget is made if there is no QApplication. Every call reuses the live viewer
// and shows the given book in it.
HelpViewer& HelpViewer::Open(const platform::HelpBook& book) {
  if (QApplication::instance() == nullptr) {
    platform::Raise(platform::err::kInvalidCall,
                    "The Qt front end needs a QApplication: start it with frontend::RunApplication",
                    "frontend");
  }
  if (Current().isNull()) Current() = new HelpViewer;
  HelpViewer& viewer = *Current();
  viewer.Show(book);
  return viewer;
}

HelpViewer* HelpViewer::Instance() {
  return Current().data();
}

// Deleting the viewer nulls Current, so the next Open starts afresh. A hidden viewer's place was
// already saved by its Hide event.
void HelpViewer::Discard() {
  if (HelpViewer* viewer = Current().data()) {
    if (viewer->isVisible()) RememberPlace(*viewer, kPlaceName);
    delete viewer;
  }
}

HelpViewer::HelpViewer() {
  setObjectName(QStringLiteral("HelpViewer"));
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the help ends nothing

  auto* splitter = new QSplitter(this);
  contents_ = new QTreeWidget(splitter);
  contents_->setObjectName(QStringLiteral("contents"));
  contents_->setHeaderHidden(true);
  contents_->setColumnCount(1);
  // book_ is still empty here. The browser holds only a reference to it, so it reads whatever book
  // Show stores later.
  page_ = new PageBrowser(book_, splitter);
  page_->setObjectName(QStringLiteral("page"));
  page_->setOpenExternalLinks(false);
  splitter->addWidget(contents_);
  splitter->addWidget(page_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({230, 670});
  setCentralWidget(splitter);

  QToolBar* bar = addToolBar(QStringLiteral("帮助"));
  bar->setObjectName(QStringLiteral("toolbar"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("后退"));
  back_->setObjectName(QStringLiteral("back"));
  back_->setShortcut(QKeySequence::Back);
  back_->setEnabled(false);
  forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("前进"));
  forward_->setObjectName(QStringLiteral("forward"));
  forward_->setShortcut(QKeySequence::Forward);
  forward_->setEnabled(false);
  QAction* home =
      bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("目录"));
  home->setObjectName(QStringLiteral("home"));
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral(" 查找: "), bar));
  find_ = new QLineEdit(bar);
  find_->setObjectName(QStringLiteral("find"));
  find_->setPlaceholderText(QStringLiteral("在帮助中查找"));
  find_->setClearButtonEnabled(true);
  find_->setMaximumWidth(220);
  bar->addWidget(find_);
  QAction* next = bar->addAction(QStringLiteral("下一个"));
  next->setObjectName(QStringLiteral("findNext"));
  next->setShortcut(QKeySequence::FindNext);
  QAction* previous = bar->addAction(QStringLiteral("上一个"));
  previous->setObjectName(QStringLiteral("findPrevious"));
  previous->setShortcut(QKeySequence::FindPrevious);
  findStatus_ = new QLabel(bar);
  findStatus_->setObjectName(QStringLiteral("findStatus"));
  bar->addWidget(findStatus_);
  // Added to the window rather than the toolbar, so Find moves the focus to the find box wherever
  // the focus is in the viewer.
  auto* focusFind = new QAction(this);
  focusFind->setShortcut(QKeySequence::Find);
  addAction(focusFind);

  connect(back_, &QAction::triggered, page_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, page_, &QTextBrowser::forward);
  connect(page_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(page_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(home, &QAction::triggered, this,
          [this] { page_->setSource(QUrl(ToQString(book_.start))); });
  // Told before source() has the new page.
  connect(page_, &QTextBrowser::sourceChanged, this,
          [this](const QUrl& shown) { MarkInContents(ToUtf8(shown.toString())); });
  // Does nothing for the change that MarkInContents makes (marking_). Otherwise marking the entry
  // for "page#part" would navigate to the entry's own target and lose the anchor. itemClicked is
  // connected too: a click on the item that is already current changes nothing, yet it still
  // returns to that item's target.
  const auto go = [this](QTreeWidgetItem* item) {
    if (item == nullptr || marking_) return;
    page_->setSource(QUrl(item->data(0, Qt::UserRole).toString()));
  };
  connect(contents_, &QTreeWidget::currentItemChanged, this,
          [go](QTreeWidgetItem* item) { go(item); });
  connect(contents_, &QTreeWidget::itemClicked, this, [go](QTreeWidgetItem* item) { go(item); });
  connect(find_, &QLineEdit::returnPressed, this, [this] { Find(false); });
  connect(find_, &QLineEdit::textEdited, findStatus_, &QLabel::clear);
  connect(next, &QAction::triggered, this, [this] { Find(false); });
  connect(previous, &QAction::triggered, this, [this] { Find(true); });
  connect(focusFind, &QAction::triggered, this, [this] {
    find_->setFocus(Qt::ShortcutFocusReason);
    find_->selectAll();
  });
  resize(900, 640);
}

void HelpViewer::Show(const platform::HelpBook& book) {
  // Only files and start are compared. An equal book keeps the tree, the text cache and the
  // history.
  const bool sameBook = book.files == book_.files && book.start == book_.start;
  if (!sameBook) {
    book_ = book;
    plainTexts_.clear();
    FillContents();
  }
  // Each opening is a fresh start: no search left from the last one.
  find_->clear();
  findStatus_->clear();
  setWindowTitle(ToQString(book_.title));
  // Takes open from the argument, because book_ is not reassigned for the same book. An empty open
  // shows the start page.
  page_->setSource(QUrl(ToQString(book.open.empty() ? book_.start : book.open)));
  if (!sameBook) {
    // A page of the same name in another book is another page.
    page_->reload();
    // Clears the history so that Back cannot lead into the previous book's pages.
    page_->clearHistory();
  }
  if (!placed_) {
    // The first time: where the user left it last run, else beside the
    // window that asked, as a desktop's help viewer opens.
    placed_ = true;
    if (!RestorePlace(*this, kPlaceName)) PlaceBesideAsker();
  }
  // Before it shows: a window that a modal window blocks cannot be used.
  create();
  // Needs the window handle that create() just made.
  StayReachable();
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
}

void HelpViewer::FillContents() {
  // Stops clear() and the new items from firing currentItemChanged, which would navigate.
  const QSignalBlocker quiet(contents_);
  contents_->clear();
  std::vector<QTreeWidgetItem*> parents;  // the last item of each level
  for (const platform::HelpContentsEntry& entry : book_.contents) {
    // Negative levels count as 0. Cutting parents to the level hangs each item under the last item
    // one level up. For levels 0,1,1,0: A is top-level, B and C are under A, D is top-level. A
    // skipped level (0 then 2) hangs under A.
    const auto level = static_cast<std::size_t>(std::max(entry.level, 0));
    parents.resize(std::min(parents.size(), level));
    QTreeWidgetItem* item =
        parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
    item->setText(0, ToQString(entry.title));
    item->setData(0, Qt::UserRole, ToQString(entry.target));
    parents.push_back(item);
  }
  contents_->expandAll();
}

std::string HelpViewer::CurrentPage() const {
  return ToUtf8(page_->source().toString());
}

void HelpViewer::MarkInContents(const std::string& shown) {
  QTreeWidgetItem* exact = nullptr;
  QTreeWidgetItem* samePage = nullptr;
  // An exact match, anchor included, wins and ends the walk. Otherwise the first entry whose
  // target is the shown page without its anchor is used. If neither is found,
  // setCurrentItem(nullptr) clears the mark.
  for (QTreeWidgetItemIterator it(contents_); *it != nullptr; ++it) {
    const std::string target = ToUtf8((*it)->data(0, Qt::UserRole).toString());
    if (target == shown) {
      exact = *it;
      break;
    }
    if (samePage == nullptr && target == PageOf(shown)) samePage = *it;
  }
  QTreeWidgetItem* item = exact != nullptr ? exact : samePage;
  marking_ = true;
  contents_->setCurrentItem(item);
  if (item != nullptr) contents_->scrollToItem(item);
  marking_ = false;
}

// The cache holds pages of the current book only; Show clears it when the book changes. A missing
// page is cached as empty text and so never matches.
QString HelpViewer::PlainTextOf(const std::string& page) {
  const auto found = plainTexts_.find(page);
  if (found != plainTexts_.end()) return found->second;
  QString text;
  if (const std::string* html = book_.File(page)) {
    QTextDocument document;
    document.setHtml(ToQString(*html));
    text = document.toPlainText();
  }
  return plainTexts_.emplace(page, text).first->second;
}

bool HelpViewer::FindOnPage(const QString& text, bool backward, bool fromEdge) {
  // fromEdge starts at the page's start, or its end when going backward, so the whole page is
  // searched. Otherwise the search goes on from the current selection, so repeated finds step from
  // hit to hit.
  if (fromEdge) {
    QTextCursor cursor(page_->document());
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    page_->setTextCursor(cursor);
  }
  return page_->find(text, backward ? QTextDocument::FindBackward : QTextDocument::FindFlags());
}

bool HelpViewer::Find(bool backward) {
  const QString text = find_->text();
  findStatus_->clear();
  if (text.isEmpty()) return false;
  if (FindOnPage(text, backward, false)) return true;
  // The pages in the order of the contents, each once.
  std::vector<std::string> pages;
  for (const platform::HelpContentsEntry& entry : book_.contents) {
    const std::string page = PageOf(entry.target);
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  const std::string shown = PageOf(CurrentPage());
  const auto at = std::find(pages.begin(), pages.end(), shown);
  const std::size_t n = pages.size();
  // A page not in the contents gives here = n-1, so a forward search checks the pages from the
  // first. When n is 0, n-1 wraps, but the loop below never runs.
  const std::size_t here = at == pages.end() ? n - 1 : static_cast<std::size_t>(at - pages.begin());
  // Round the pages to the one shown, whose start (or end) is searched last.
  for (std::size_t step = 1; n > 0 && step <= n; ++step) {
    // When step is n, step % n is 0 and the index is here again, so the shown page is searched
    // last from its edge, covering the part before the cursor. For n=4 and here=1, forward visits
    // 2,3,0,1 and backward visits 0,3,2,1.
    const std::size_t index = backward ? (here + n - step % n) % n : (here + step) % n;
    const std::string& page = pages[index];
    // Tests the cached text first, so a page is only loaded if it holds the text. It is
    // case-insensitive, like find without FindCaseSensitively.
    if (!PlainTextOf(page).contains(text, Qt::CaseInsensitive)) continue;
    if (page != shown) page_->setSource(QUrl(ToQString(page)));
    if (FindOnPage(text, backward, true)) return true;
  }
  QTextCursor cursor = page_->textCursor();
  cursor.clearSelection();  // what was found before is not what is asked now
  page_->setTextCursor(cursor);
  findStatus_->setText(QStringLiteral("找不到“%1”").arg(text));
  return false;
}

bool HelpViewer::event(QEvent* e) {
  // A modal window opened: once it is in place, belong to it.
  if (e->type() == QEvent::WindowBlocked) StayReachableLater();
  // Where the user put it is where it opens next run.
  if (e->type() == QEvent::Hide || e->type() == QEvent::Close) RememberPlace(*this, kPlaceName);
  return QMainWindow::event(e);
}

void HelpViewer::PlaceBesideAsker() {
  // The asker is the active modal window, else the active window, and never the viewer itself.
  // With no asker, the owner is a 1x1 rectangle at the centre of the viewer's own screen.
  QWidget* asker = QApplication::activeModalWidget();
  if (asker == nullptr || asker == this) asker = QApplication::activeWindow();
  if (asker == this) asker = nullptr;
  QScreen* screen = asker != nullptr ? asker->screen() : this->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect owner = asker != nullptr ? asker->frameGeometry() : QRect(area.center(), QSize(1, 1));
  // Both the size and the position are taken from PlaceBeside's result.
  const QRect place = PlaceBeside(owner, size(), area);
  resize(place.size());
  move(place.topLeft());
}

void HelpViewer::StayReachableLater() {
  // Queued, so the check runs from the event loop after the current event is handled.
  QMetaObject::invokeMethod(
      this, [this] { StayReachable(); }, Qt::QueuedConnection);
}

void HelpViewer::StayReachable() {
  QWindow* own = windowHandle();
  if (own == nullptr) return;
  QWidget* modal = QApplication::activeModalWidget();
  // The owner is the top-level window of the active modal widget, or none when no modal window
  // other than the viewer is open.
  QWindow* owner = modal != nullptr && modal != this ? modal->window()->windowHandle() : nullptr;
  // Returning when the owner is unchanged avoids raising and reconnecting again on each blocked
  // event.
  if (own->transientParent() == owner) return;
  own->setTransientParent(owner);
  // The window manager keeps it above the modal window, which would
  // otherwise cover it; the focus stays where it is.
  SetTransientFor(own, owner);
  if (isVisible() && owner != nullptr) raise();
  // The modal window closes: belong to the one under it. Qt asks afresh at
  // each click whether a modal window blocks the viewer, and a closed window
  // would leave it blocked.
  disconnect(ownerClosed_);
  // ownerClosed_ holds only the current owner's connection; the disconnect above dropped the
  // previous one. When the owner hides, the recheck picks the next modal window, or none.
  if (owner != nullptr) {
    ownerClosed_ = connect(owner, &QWindow::visibleChanged, this, [this](bool visible) {
      if (!visible) StayReachableLater();
    });
  }
}

}  // namespace frontend
