#pragma once

// The view of a command button. Internal to the front end: MakeView makes it.

#include <memory>

#include "frontend/member_views.h"

namespace frontend::detail {

std::unique_ptr<MemberView> MakeCommandButtonView(FormWindow& window,
                                                  platform::controls::CommandButton& button);

}  // namespace frontend::detail
