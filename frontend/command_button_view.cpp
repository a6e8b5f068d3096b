#include "frontend/command_button_view.h"

#include <QPushButton>

#include "frontend/form_window.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"

namespace frontend::detail {
namespace {

namespace ctl = platform::controls;

// A push button. A click is the model's PressButton; Enter, Esc and Space
// reach the model through the window's keys, so the push button never acts
// on a key itself. The default button is drawn as such.
class CommandButtonView : public ControlView {
 public:
  CommandButtonView(FormWindow& window, ctl::CommandButton& button)
      : CommandButtonView(window, button, new QPushButton(window.clientArea())) {}

 protected:
  void RefreshContent(std::string_view property) override {
    if (property.empty() || property == "Caption") push_->setText(ToQString(button_.Caption()));
    if (property.empty() || property == "Default") push_->setDefault(button_.IsDefault());
  }

 private:
  CommandButtonView(FormWindow& window, ctl::CommandButton& button, QPushButton* push)
      : ControlView(window, button, push), button_(button), push_(push) {
    push_->setAutoDefault(false);
    push_->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(push_, &QPushButton::clicked, context(),
                     [this] { RunUserAction([this] { button_.PressButton(); }); });
  }

  ctl::CommandButton& button_;
  QPushButton* push_;
};

}  // namespace

std::unique_ptr<MemberView> MakeCommandButtonView(FormWindow& window,
                                                  platform::controls::CommandButton& button) {
  return std::make_unique<CommandButtonView>(window, button);
}

}  // namespace frontend::detail
