/*
 * Builds the help book of a topic from files embedded at build time. FilesOf gathers the topic's
 * folder, ReadContents turns its contents.txt into levelled page names, and each listed page that
 * exists adds its h1 and its anchored h2 headings as lines of the contents. A small text scanner
 * finds elements by name and reads attribute values without a full HTML parser, and PlainText
 * turns what they hold into display text. A topic with no contents.txt, or with none of its listed
 * pages present, gets a generated page saying so.
 */
#include "suite/help/help_books.h"

#include <cstddef>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "suite/help/embedded_files.h"

namespace suite::help {
namespace {

constexpr std::string_view kContentsFile = "contents.txt";
constexpr std::string_view kNoHelpPage = "nohelp.html";

// The files of one topic, by their names inside the topic's folder.
std::map<std::string, std::string, std::less<>> FilesOf(int32_t topic) {
  // The trailing slash keeps topic 45 from taking files of topic 450062.
  const std::string prefix = std::to_string(topic) + "/";
  std::map<std::string, std::string, std::less<>> files;
  for (const EmbeddedFile* f = EmbeddedFiles(); f->path != nullptr; ++f) {
    const std::string_view path(f->path);
    if (path.substr(0, prefix.size()) != prefix) continue;
    // Keys drop the topic folder, so "450062/index.html" is stored as "index.html".
    files.emplace(std::string(path.substr(prefix.size())),
                  std::string(reinterpret_cast<const char*>(f->bytes), f->size));
  }
  return files;
}

struct ListedPage {
  int level = 0;
  std::string name;
};

std::vector<ListedPage> ReadContents(const std::string& text) {
  std::vector<ListedPage> pages;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Dropping a trailing CR lets a contents.txt saved with CRLF endings give the same page names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    const std::size_t last = line.find_last_not_of(' ');
    // The level is the count of leading blanks halved, so three blanks count as one level like
    // two; trailing blanks are trimmed, and "    tools.html " gives level 2 and "tools.html".
    pages.push_back({static_cast<int>(first / 2), line.substr(first, last - first + 1)});
  }
  return pages;
}

// One element of a page: what its start tag says and the text inside.
struct Element {
  std::string_view tag;    // the start tag's inside: "h2 id=\"grid\""
  std::string_view inner;  // up to the end tag
};

// The elements <name ...>...</name> of a page, in order. Our pages do not
// nest headings, so the first end tag after a start tag closes it.
std::vector<Element> ElementsNamed(std::string_view html, std::string_view name) {
  std::vector<Element> found;
  const std::string open = "<" + std::string(name);
  const std::string close = "</" + std::string(name) + ">";
  std::size_t at = 0;
  while ((at = html.find(open, at)) != std::string_view::npos) {
    const std::size_t after = at + open.size();
    // A blank or '>' must follow the name, so looking for "h1" skips "<h10" and looking for
    // "title" skips "<titles".
    if (after >= html.size() || (html[after] != '>' && html[after] != ' ')) {
      at = after;
      continue;
    }
    const std::size_t tagEnd = html.find('>', after);
    // An unclosed start tag or element ends the scan, and the elements found before it are kept.
    if (tagEnd == std::string_view::npos) break;
    const std::size_t end = html.find(close, tagEnd);
    if (end == std::string_view::npos) break;
    // The tag part excludes the angle brackets: for <h2 id="grid"> it is h2 id="grid".
    found.push_back(
        {html.substr(at + 1, tagEnd - at - 1), html.substr(tagEnd + 1, end - tagEnd - 1)});
    at = end + close.size();
  }
  return found;
}

// The value of an attribute written name="value" in a start tag, or empty.
std::string AttributeOf(std::string_view tag, std::string_view name) {
  // The leading blank keeps "id" from matching inside "data-id"; only double-quoted values are
  // found, and a value without its closing quote gives empty.
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + key.size();
  const std::size_t end = tag.find('"', begin);
  return end == std::string_view::npos ? std::string()
                                       : std::string(tag.substr(begin, end - begin));
}

void AddPageEntries(const ListedPage& page, const std::string& html,
                    std::vector<platform::HelpContentsEntry>& contents) {
  const std::vector<Element> titles = ElementsNamed(html, "h1");
  // A page with no h1 is listed under its file name and is the target of its own line.
  contents.push_back(
      {page.level, titles.empty() ? page.name : PlainText(titles.front().inner), page.name});
  for (const Element& section : ElementsNamed(html, "h2")) {
    const std::string id = AttributeOf(section.tag, "id");
    if (id.empty()) continue;  // a heading without an anchor cannot be reached from the list
    // Section lines point at the anchor inside the page, as "editor.html#grid".
    contents.push_back({page.level + 1, PlainText(section.inner), page.name + "#" + id});
  }
}

// Only &, < and > are replaced, which is enough for text placed between tags.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

platform::HelpBook NoHelpBook(int32_t topic) {
  const std::string title = "没有这个主题的帮助";
  platform::HelpBook book;
  book.title = "帮助";
  book.start = std::string(kNoHelpPage);
  // The generated page is the start page and the only line of the contents; open is left empty.
  book.contents.push_back({0, title, book.start});
  book.files.emplace(book.start,
                     "<html><head><meta charset=\"utf-8\"><title>" + title +
                         "</title></head><body>\n<h1>" + title + "</h1>\n<p>帮助主题 " +
                         Escaped(std::to_string(topic)) +
                         " 没有帮助页面。</p>\n<p>请关闭帮助窗口，回到原来的窗口继续工作；"
                         "如需帮助，请与系统管理员联系。</p>\n</body></html>\n");
  return book;
}

}  // namespace

std::string PlainText(std::string_view html) {
  // Only these six entities are decoded; any other &-sequence passes through unchanged.
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
      {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "},
  };
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t end = html.find('>', i);
      // An unclosed '<' drops the rest of the text.
      i = end == std::string_view::npos ? html.size() : end + 1;
      continue;
    }
    std::string_view piece = html.substr(i, 1);
    std::size_t used = 1;
    if (c == '&') {
      for (const auto& [entity, text] : kEntities) {
        if (html.substr(i, entity.size()) == entity) {
          piece = text;
          used = entity.size();
          break;
        }
      }
    }
    i += used;
    if (piece == " " || piece == "\n" || piece == "\t" || piece == "\r") {
      // Whitespace, including a decoded &nbsp;, only marks a gap; the gap stays unset while
      // nothing is written yet and is emitted only before the next visible text, so " a \n b "
      // becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += piece;
  }
  return out;
}

platform::HelpBook HelpBookFor(int32_t topic, const std::string& openOn) {
  platform::HelpBook book;
  book.files = FilesOf(topic);
  const std::string* contents = book.File(kContentsFile);
  // Without a contents.txt the topic counts as having no help, whatever other files it has.
  if (contents == nullptr) return NoHelpBook(topic);
  for (const ListedPage& page : ReadContents(*contents)) {
    const std::string* html = book.File(page.name);
    if (html == nullptr) continue;  // a page missing from the build shows no line
    // The first listed page that exists becomes the start page, and only its title element names
    // the book.
    if (book.start.empty()) {
      book.start = page.name;
      const std::vector<Element> titles = ElementsNamed(*html, "title");
      book.title = titles.empty() ? "帮助" : PlainText(titles.front().inner);
    }
    AddPageEntries(page, *html, book.contents);
  }
  // When every listed page is missing, the generated page stands in as well.
  if (book.start.empty()) return NoHelpBook(topic);
  book.files.erase(std::string(kContentsFile));
  // Only the part before '#' must name a page; the anchor itself is not checked, so
  // "editor.html#nosuch" still sets open, and a value without '#' is taken whole as the page name.
  if (book.File(openOn.substr(0, openOn.find('#'))) != nullptr) book.open = openOn;
  return book;
}

}  // namespace suite::help
