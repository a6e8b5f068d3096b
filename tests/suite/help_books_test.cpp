// The help the suite builds in: the book of the template topic as the help
// object hands it over (contents, start page, every link and picture leading
// to something in the book), and the page a topic without help gets.

#include "suite/help/help_books.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The topic whose book the first two tests check; the no-pages test takes its negation and the id
// just after it as topics without help.
constexpr int32_t kTemplateTopic = 450062;

using platform::HelpBook;

// Collects capture group 1 of each match, in document order, so every pattern passed here must
// have one group; e.g. link over `<a href="a.html">` gives "a.html".
std::vector<std::string> Matches(const std::string& html, const std::regex& pattern) {
  std::vector<std::string> found;
  for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check comes first so that text.size() - end.size() cannot wrap around when the text
  // is shorter than the suffix.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The contents lines at one depth, " | " between them.
std::string LinesAt(const HelpBook& book, int level) {
  std::string out;
  for (const platform::HelpContentsEntry& entry : book.contents) {
    if (entry.level != level) continue;
    // Keeps the order of book.contents and skips other depths; the separator goes in only once out
    // already holds a title, so one match gives a bare title and none gives "".
    out += (out.empty() ? "" : " | ") + entry.title;
  }
  return out;
}

TEST(HelpBooksTest, TheTemplateTopicOpensOnItsFirstPageWithEveryPageAndSectionListed) {
  const HelpBook book = suite::help::HelpBookFor(kTemplateTopic);
  EXPECT_EQ(book.title, "凭证模板维护 帮助");
  EXPECT_EQ(book.start, "index.html");
  ASSERT_FALSE(book.contents.empty());
  EXPECT_EQ(book.contents.front().title, "凭证模板维护");
  EXPECT_EQ(book.contents.front().target, "index.html");
  EXPECT_EQ(LinesAt(book, 0), "凭证模板维护");
  EXPECT_EQ(LinesAt(book, 1),
            "什么是凭证模板 | 单据怎样变成凭证 | 窗口一览 | 凭证模板设置窗口 | 凭证模板窗口 | "
            "修改记录 | 导出和导入模板 | 模板检查 | 科目对应关系和工程项目对应 | 按键与权限一览");
  EXPECT_EQ(
      LinesAt(book, 2),
      "事务类型树 | 模板列表 | 命令 | 右键菜单 | 权限 | 表头 | 分录表格 | 科目来源和金额来源 | "
      "两条分录 | 借贷平衡 | 保存模板 | 多人同时修改 | 系统标准模板 | 命令和按键 | "
      "移动到其他模板 | 未保存的修改 | 选择会计科目 | 摘要定义 | 核算项目取数 | 凭证预览 | "
      "版本 | 对照 | 恢复此版本 | 已删除的模板 | 复制模板 | 导出 | 导入 | 文件有问题时 | "
      "文件格式 | 检查什么 | 打开模板 | 科目对应关系设置 | "
      "工程项目对应设置 | 按键 | 权限");
  // A section's line leads to its place on its page, under the page's line.
  bool saveListed = false;
  // Every entry with this title is checked, so a second "保存模板" line would also have to lead to
  // editor.html#save.
  for (std::size_t i = 0; i < book.contents.size(); ++i) {
    if (book.contents[i].title != "保存模板") continue;
    saveListed = true;
    EXPECT_EQ(book.contents[i].target, "editor.html#save");
  }
  EXPECT_TRUE(saveListed);
  // File gives nullptr for a name the book does not hold.
  EXPECT_EQ(book.File("contents.txt"), nullptr) << "the list of pages is not a page";
}

TEST(HelpBooksTest, EveryLinkAndPictureOfTheTemplateHelpLeadsToSomethingInIt) {
  const HelpBook book = suite::help::HelpBookFor(kTemplateTopic);
  // These patterns only see double-quoted attributes, and picture only when src is the first
  // attribute after img.
  const std::regex link(R"re(href="([^"]*)")re");
  const std::regex picture(R"re(<img src="([^"]*)")re");
  const std::regex anchor(R"re(id="([^"]*)")re");
  std::set<std::string> picturesShown;
  for (const auto& [name, bytes] : book.files) {
    if (!EndsWith(name, ".html")) continue;
    SCOPED_TRACE(name);
    for (const std::string& target : Matches(bytes, link)) {
      const std::size_t hash = target.find('#');
      // "editor.html#save" splits into page "editor.html" and place "save"; "#save" (hash 0) means
      // the current page; with no '#', substr(0, npos) keeps the whole target.
      const std::string page = hash == 0 ? name : target.substr(0, hash);
      const std::string* html = book.File(page);
      ASSERT_NE(html, nullptr) << "a link to a page the help lacks: " << target;
      // A link without a place only needs its page to exist.
      if (hash == std::string::npos) continue;
      const std::vector<std::string> ids = Matches(*html, anchor);
      // Any id attribute on the target page counts as a place, whatever element carries it.
      EXPECT_NE(std::find(ids.begin(), ids.end(), target.substr(hash + 1)), ids.end())
          << "a link to a place its page lacks: " << target;
    }
    for (const std::string& source : Matches(bytes, picture)) {
      EXPECT_NE(book.File(source), nullptr) << "a picture the help lacks: " << source;
      // Kept so the second pass can find pictures that no page shows.
      picturesShown.insert(source);
    }
  }
  for (const auto& [name, bytes] : book.files) {
    if (EndsWith(name, ".png")) {
      EXPECT_EQ(picturesShown.count(name), 1u) << name << " is shown on no page";
      // Bytes 1 to 3 of the standard PNG signature spell "PNG".
      EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
    }
  }
}

TEST(HelpBooksTest, ATopicWithoutPagesGetsAPageThatSaysSo) {
  // Zero, one, a negative id and an id next to the template topic all have to get the fallback
  // page.
  for (const int32_t topic : {0, 1, -450062, 450063}) {
    SCOPED_TRACE(topic);
    const HelpBook book = suite::help::HelpBookFor(topic);
    ASSERT_FALSE(book.start.empty());
    ASSERT_EQ(book.contents.size(), 1u);
    EXPECT_EQ(book.contents.front().title, "没有这个主题的帮助");
    // The single contents line must lead to the start page.
    EXPECT_EQ(book.contents.front().target, book.start);
    const std::string* page = book.File(book.start);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->find("帮助主题 " + std::to_string(topic) + " 没有帮助页面。"),
              std::string::npos)
        << *page;
    // The book holds only the start page, with no pictures or pages of other topics.
    EXPECT_EQ(book.files.size(), 1u) << "no page of another topic comes along";
  }
}

TEST(HelpBooksTest, PlainTextDropsTagsDecodesEntitiesAndCollapsesBlanks) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"F7 &amp; <b>Ctrl+S</b>", "F7 & Ctrl+S"},
      {"  保存\n  <i>模板</i>  ", "保存 模板"},
      {"&lt;a&gt; &quot;x&quot; &#39;y&#39;&nbsp;z", "<a> \"x\" 'y' z"},
      {"&unknown; 留下", "&unknown; 留下"},
      {"<br>", ""},
      {"断开的 <b", "断开的"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(suite::help::PlainText(c.html), c.text);
  }
}

}  // namespace
