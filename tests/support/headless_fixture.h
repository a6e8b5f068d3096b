#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/window_host.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"

namespace testing_support {

// A fresh registry, an empty shared-properties store, a headless host and a
// headless window host per test. A message box that came without a scripted
// answer, an answer left unused, a window that opened with no handler or was
// left open, or a window handler never used, fails the test.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest()
      : ui_(std::make_shared<platform::HeadlessUi>()),
        scopedUi_(ui_),
        windows_(std::make_shared<platform::HeadlessWindowHost>()),
        scopedWindows_(windows_) {
    platform::SharedPropertyStore::Global().Clear();
    platform::RegisterSharedProps(platform::ClassRegistry::Global());
  }
  ~HeadlessTest() override { platform::SharedPropertyStore::Global().Clear(); }

  void TearDown() override {
    for (const auto& box : ui_->unexpectedBoxes()) {
      ADD_FAILURE() << "unexpected message box [" << box.title << "] " << box.text;
    }
    for (const auto& box : ui_->misfitAnswers()) {
      ADD_FAILURE() << "message box [" << box.title << "] " << box.text
                    << " answered with a button it has not";
    }
    EXPECT_EQ(ui_->unusedAnswers(), 0u) << "scripted message-box answers left unused";
    for (const auto& failure : windows_->failures()) {
      ADD_FAILURE() << "window " << failure.form << ": " << failure.reason;
    }
    EXPECT_EQ(windows_->unusedHandlers(), 0u) << "window handlers never used";
  }

  platform::HeadlessUi& ui() { return *ui_; }
  // The texts of the error reports shown so far, one a report: its message
  // texts and its error text joined by " / ".
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto& r : ui_->reports()) {
      std::string line;
      for (const auto& m : r.messages) line += m + " / ";
      out.push_back(line + r.errorText);
    }
    return out;
  }
  // Says what the user does when a window opens.
  platform::HeadlessWindowHost& windows() { return *windows_; }

 private:
  platform::ScopedRegistry registry_;
  std::shared_ptr<platform::HeadlessUi> ui_;
  platform::ScopedUi scopedUi_;
  std::shared_ptr<platform::HeadlessWindowHost> windows_;
  platform::ScopedWindowHost scopedWindows_;
};

}  // namespace testing_support
