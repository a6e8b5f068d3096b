#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/help_book.h"

namespace suite::help {

// The help of a topic as the help object hands it over: the pages and
// pictures built in under suite/help/pages/TOPIC, in the order and nesting
// of its contents.txt; a topic without pages gets a page that says so.
//
// contents.txt lists the pages, one a line, indented by two blanks per level
// ("#" starts a comment). A page's <h1> is its line in the contents and each
// <h2 id="..."> of it a line one level deeper; the first page is the start
// page, and its <title> the book's title. `page` ("editor.html#grid") is
// where the book opens when the topic has that page (HelpBook::open).
platform::HelpBook HelpBookFor(int32_t topic, const std::string& page = {});

// The text inside an element of a page, tags dropped and the few entities
// our pages use decoded, blanks collapsed: "F7 &amp; <b>Ctrl+S</b>" is
// "F7 & Ctrl+S".
std::string PlainText(std::string_view html);

}  // namespace suite::help
