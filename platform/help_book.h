#pragma once

#include <functional>  // std::less
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of a help book's contents: a title, how deep it stands (0 for a
// page of the first level), and where it leads ("editor.html#grid").
struct HelpContentsEntry {
  int level = 0;
  std::string title;
  std::string target;
};

// What the help object hands the UI host for one topic: the pages (HTML in
// UTF-8) and pictures (PNG) by the names their links use, the page to open
// first and the contents list. Whoever shows it needs nothing else.
struct HelpBook {
  std::string title;
  std::string start;
  // Where this opening shows first ("editor.html#grid"): the page of the
  // window that asked; empty for the start page.
  std::string open;
  std::vector<HelpContentsEntry> contents;
  std::map<std::string, std::string, std::less<>> files;  // name -> bytes

  // The bytes of a page or a picture, or null when the book has no such file.
  const std::string* File(std::string_view name) const {
    const auto found = files.find(name);
    return found == files.end() ? nullptr : &found->second;
  }
};

}  // namespace platform
