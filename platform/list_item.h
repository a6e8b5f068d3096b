#pragma once

#include <string>
#include <string_view>

// The text of one drop-down item that shows a name and carries an id. Grid
// drop-downs hold their items as one text with a TAB after each item, so an
// item text never holds a TAB: the id rides after a unit separator (U+001F),
// which a drop-down does not show. The grid draws an item by its shown part;
// the suite's CommonUtil makes and reads item texts with these helpers.
namespace platform::list_item {

inline constexpr char kIdSeparator = '\x1f';

// The item text of `name` and `id`. TABs and unit separators in the name
// become blanks, so that the item neither splits a list nor hides its id.
std::string Make(std::string_view name, std::string_view id);

// What a drop-down shows of an item: the text before the last separator, or
// the whole text when there is none (a plain item such as "1").
std::string Shown(std::string_view item);

// The id an item carries: the text after the last separator; empty when none.
std::string Id(std::string_view item);

}  // namespace platform::list_item
