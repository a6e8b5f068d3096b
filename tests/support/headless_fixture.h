#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"

namespace testing_support {

// A fresh registry, an empty shared-properties store and a headless host per
// test. A message box that came without a scripted answer, or an answer left
// unused, fails the test.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() : ui_(std::make_shared<platform::HeadlessUi>()), scopedUi_(ui_) {
    platform::SharedPropertyStore::Global().Clear();
    platform::RegisterSharedProps(platform::ClassRegistry::Global());
  }
  ~HeadlessTest() override { platform::SharedPropertyStore::Global().Clear(); }

  void TearDown() override {
    for (const auto& box : ui_->unexpectedBoxes()) {
      ADD_FAILURE() << "unexpected message box [" << box.title << "] " << box.text;
    }
    EXPECT_EQ(ui_->unusedAnswers(), 0u) << "scripted message-box answers left unused";
  }

  platform::HeadlessUi& ui() { return *ui_; }

 private:
  platform::ScopedRegistry registry_;
  std::shared_ptr<platform::HeadlessUi> ui_;
  platform::ScopedUi scopedUi_;
};

}  // namespace testing_support
