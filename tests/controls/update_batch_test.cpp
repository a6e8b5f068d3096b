// Update batches: the drawing of one user action happens once, at its end;
// a modal window or a message box does not wait for it.

#include "platform/controls/update_batch.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/window_host.h"

namespace platform::controls {
namespace {

// A renderer that writes down each time it draws.
class Recorder : public BatchClient {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~Recorder() override { UpdateBatch::Forget(*this); }
  void FlushBatch() override {
    log_.push_back(name_);
    if (fail) throw std::runtime_error("cannot draw");
  }
  bool fail = false;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class UpdateBatchTest : public ::testing::Test {
 protected:
  std::vector<std::string> drawn;
  Recorder tree{"tree", drawn};
  Recorder list{"list", drawn};
};

TEST_F(UpdateBatchTest, OutsideABatchEveryChangeIsDrawnAtOnce) {
  EXPECT_FALSE(UpdateBatch::IsOpen());
  UpdateBatch::Defer(list);
  UpdateBatch::Defer(list);
  EXPECT_EQ(drawn, (std::vector<std::string>{"list", "list"}));
}

TEST_F(UpdateBatchTest, TheOutermostBatchDrawsEachRendererOnceInTheOrderTheyAsked) {
  {
    const UpdateBatch action;
    for (int i = 0; i < 1000; ++i) UpdateBatch::Defer(list);
    {
      const UpdateBatch handler;  // a handler that runs a user action of its own
      UpdateBatch::Defer(tree);
      UpdateBatch::Defer(list);
    }
    EXPECT_TRUE(drawn.empty()) << "an inner batch draws nothing";
    EXPECT_EQ(UpdateBatch::PendingCount(), 2);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"list", "tree"}));
  EXPECT_EQ(UpdateBatch::PendingCount(), 0);
  EXPECT_FALSE(UpdateBatch::IsOpen());
}

TEST_F(UpdateBatchTest, ARendererThatGoesAwayIsForgotten) {
  {
    const UpdateBatch action;
    auto gone = std::make_unique<Recorder>("gone", drawn);
    UpdateBatch::Defer(*gone);
    UpdateBatch::Defer(list);
    gone.reset();
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"list"}));
}

TEST_F(UpdateBatchTest, ARendererThatFailsLeavesTheOthersToDrawAndTheBatchEndsQuietly) {
  tree.fail = true;
  {
    const UpdateBatch action;
    UpdateBatch::Defer(tree);
    UpdateBatch::Defer(list);
    EXPECT_THROW(UpdateBatch::FlushPending(), std::runtime_error);
    EXPECT_EQ(UpdateBatch::PendingCount(), 1) << "the list waits for the next flush";
    UpdateBatch::Defer(tree);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"tree", "list", "tree"}));
  EXPECT_EQ(UpdateBatch::PendingCount(), 0);
}

TEST_F(UpdateBatchTest, ASuspendedBatchDrawsWhatWaitsThenLetsTheNestedWindowDrawAtOnce) {
  const UpdateBatch action;
  UpdateBatch::Defer(list);
  {
    const SuspendedBatch box;  // a message box, a modal window
    EXPECT_EQ(drawn, (std::vector<std::string>{"list"})) << "the window behind is up to date";
    EXPECT_FALSE(UpdateBatch::IsOpen());
    UpdateBatch::Defer(tree);
    EXPECT_EQ(drawn, (std::vector<std::string>{"list", "tree"}));
  }
  EXPECT_TRUE(UpdateBatch::IsOpen()) << "the action that showed the box goes on";
  UpdateBatch::Defer(list);
  EXPECT_EQ(drawn.size(), 2u);
}

// A window whose Load does nothing; its handler plays the nested window.
class Dialog : public Form {
 public:
  Dialog() : Form("frmDialog") {}
};

TEST_F(UpdateBatchTest, AModalWindowSeesItsParentDrawnAndDrawsItsOwnActions) {
  auto host = std::make_shared<HeadlessWindowHost>();
  const ScopedWindowHost scoped(host);
  std::vector<std::string> seenInside;
  bool batchOpenInside = true;
  host->WhenOpened("frmDialog", [&](Form& form) {
    seenInside = drawn;
    batchOpenInside = UpdateBatch::IsOpen();
    {
      const UpdateBatch ownAction;  // a user action of the dialog
      UpdateBatch::Defer(tree);
    }
    form.Close();
  });
  Dialog dialog;
  {
    const UpdateBatch action;  // the parent's user action opens the dialog
    UpdateBatch::Defer(list);
    ShowModal(dialog);
    EXPECT_TRUE(UpdateBatch::IsOpen());
  }
  EXPECT_EQ(seenInside, (std::vector<std::string>{"list"}));
  EXPECT_FALSE(batchOpenInside);
  EXPECT_EQ(drawn, (std::vector<std::string>{"list", "tree"}));
  EXPECT_TRUE(host->failures().empty());
}

}  // namespace
}  // namespace platform::controls
