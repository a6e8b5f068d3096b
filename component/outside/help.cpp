#include "component/outside/help.h"

#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace component {

void ShowHelpTopic(int32_t topic, const std::string& text1, int32_t number1,
                   const std::string& text2, int32_t number2, const std::string& page) {
  platform::ObjectRef& help = detail::Objects().help;
  if (!help) help = platform::CreateObject(platform::class_id::kHelp);
  // The topic and the last four go by reference; nothing is read back.
  platform::Args args{topic, int16_t{0}, text1, number1, text2, number2};
  if (!page.empty()) args.push_back(page);
  platform::CallByRef(help, "ShowHELP", args);
}

}  // namespace component
