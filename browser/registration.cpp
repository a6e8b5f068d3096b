#include "browser/registration.h"

#include <memory>

#include "browser/frm_tpl_list.h"
#include "platform/class_ids.h"
#include "platform/controls/window_host.h"
#include "platform/object.h"

namespace browser {
namespace {

// What VcherTemplate.Show creates: each Show opens a new browser window and
// drops it once it has closed.
class BrowserWindow : public platform::DispatchObject {
 public:
  BrowserWindow() : DispatchObject("frmTplList") {
    AddMethod("Show", [](platform::Args& args) {
      platform::ExpectArgs(args, 0, 2);  // modal, owner window
      const auto window = std::make_shared<frmTplList>();
      platform::ShowModal(*window);
      return platform::Variant();
    });
  }
};

}  // namespace

void RegisterBrowserClasses(platform::ClassRegistry& registry) {
  registry.Register(platform::class_id::kBrowserWindow,
                    [] { return std::make_shared<BrowserWindow>(); });
}

}  // namespace browser
