#pragma once

// The views of the rich text box, the list box and the tab control.
// Internal to the front end (see member_views.h).
//
// Rich text and list box draw from their models' change records
// (TakeChanges): an edit touches the characters or items it changed, no
// others.

#include <memory>

#include "frontend/member_views.h"

namespace frontend::detail {

std::unique_ptr<MemberView> MakeRichTextBoxView(FormWindow& window,
                                                platform::controls::RichTextBox& box);
std::unique_ptr<MemberView> MakeListBoxView(FormWindow& window, platform::controls::ListBox& list);
std::unique_ptr<MemberView> MakeTabControlView(FormWindow& window,
                                               platform::controls::TabControl& tabs);

}  // namespace frontend::detail
