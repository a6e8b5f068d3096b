#pragma once

#include <cstdint>
#include <string>

#include "platform/variant.h"

namespace component {

// Key code of F1 in a key-down event.
inline constexpr int16_t kKeyF1 = 112;
// The help topic of the template windows.
inline constexpr int32_t kTemplateHelpTopic = 450062;

// A value of this process in "PropHub.ShareProps": a new store object per call,
// the value fetched twice (first to see whether it is an object). Never fails:
// Empty when the store cannot be created, refuses, or holds nothing.
platform::Variant GetSharedProperty(const std::string& name);

// The props string of this process ("PropsString" in the store) as text, read
// afresh at every call so that a switched connection is seen at once. Never
// fails: an empty text when there is none.
std::string CurrentPropsString();

// F1 in a window: opens the help topic and returns true. Any other key returns
// false and does nothing. The help object is created at the first F1 and kept;
// a failure to create it or to show the topic goes to the caller. `page`
// names the page of the topic's help to open on ("editor.html"); empty, the
// topic's first page.
bool ShowHelpOnF1(int16_t keyCode, int32_t topic, const std::string& text1 = {},
                  int32_t number1 = 0, const std::string& text2 = {}, int32_t number2 = 0,
                  const std::string& page = {});

// The pages of the template windows' help (topic 450062), one per window.
namespace help_page {
inline constexpr const char* kBrowser = "browser.html";
inline constexpr const char* kEditor = "editor.html";
inline constexpr const char* kSummary = "summary.html";
inline constexpr const char* kAccountingItems = "accounting-items.html";
inline constexpr const char* kCorrespondence = "correspondence.html";
inline constexpr const char* kProjectItem = "correspondence.html#project";
inline constexpr const char* kTemplateFiles = "template-files.html";
inline constexpr const char* kTemplateCheck = "template-check.html";
}  // namespace help_page

// For a window's KeyDown: F1 opens the template windows' help on `page`;
// help that cannot be shown is told in an error box rather than left to end
// the host. Returns whether the key was F1.
bool WindowHelpOnF1(int keyCode, const std::string& page);

}  // namespace component
