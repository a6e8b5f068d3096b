#pragma once

#include "platform/registry.h"

namespace suite {

// Registers the suite's foundation objects under their class identities:
// BrlCollection, BrlRecord, ErrorReport, ErrorHandler, CommonUtil and the
// help object. Reports, handled errors and help topics (with their pages,
// suite/help) go to the UI host.
//
// Members, as the component calls them:
//   ErrorReport:  AddMessage(text) (any number of times), SetErrorText(text),
//                 Show(0, "", True)
//   ErrorHandler: HandleError(error object, unfilled array of Variants by reference)
//   CommonUtil:   StyleToolbar(toolbar, flag), MakeListItem(name, id) -> text,
//                 ListItemId(text) -> id text
//   help object:  ShowHELP(topic, 0, text, number, text, number)
void RegisterOutsideObjects(platform::ClassRegistry& registry);

}  // namespace suite
