#include "component/mmts.h"

#include "component/outside/help.h"
#include "component/publics.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace component {

platform::Variant GetSharedProperty(const std::string& name) {
  const auto processId = static_cast<int32_t>(platform::GetCurrentProcessId());
  platform::ObjectRef store;
  try {
    store = platform::CreateObject(platform::class_id::kShareProps);
  } catch (const platform::ComError&) {
  }
  // The first fetch only tells whether the value is an object; the second
  // gives the value. Every step that fails leaves the result Empty.
  bool isObject = false;
  try {
    isObject = platform::Call(store, "GetProperty", {processId, name}).IsObject();
  } catch (const platform::ComError&) {
  }
  platform::Variant result;
  try {
    platform::Variant value = platform::Call(store, "GetProperty", {processId, name});
    if (isObject) {
      result = platform::Variant(value.ToObject());
    } else if (!value.IsObject()) {
      result = std::move(value);
    }
  } catch (const platform::ComError&) {
  }
  return result;
}

std::string CurrentPropsString() {
  try {
    return GetSharedProperty("PropsString").ToText();
  } catch (const platform::ComError&) {
    return {};  // an object or a value that has no text
  }
}

bool ShowHelpOnF1(int16_t keyCode, int32_t topic, const std::string& text1, int32_t number1,
                  const std::string& text2, int32_t number2, const std::string& page) {
  if (keyCode != kKeyF1) return false;
  ShowHelpTopic(topic, text1, number1, text2, number2, page);
  return true;
}

bool WindowHelpOnF1(int keyCode, const std::string& page) {
  if (keyCode != kKeyF1) return false;
  try {
    ShowHelpOnF1(kKeyF1, kTemplateHelpTopic, "", 0, "", 0, page);
  } catch (const platform::ComError& e) {
    ShowErrorBox(e);
  }
  return true;
}

}  // namespace component
