#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

class StatusBar;

class StatusPanel {
 public:
  StatusPanel(StatusBar& bar, int index, std::string key, std::string content);
  StatusPanel(const StatusPanel&) = delete;
  StatusPanel& operator=(const StatusPanel&) = delete;

  int Index() const { return index_; }
  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string content);

 private:
  StatusBar& bar_;
  int index_;
  std::string key_;
  std::string text_;
};

// A bar of keyed text panels, docked to the bottom of its window by default.
// Keys are compared without regard to case; errors as for TreeView.
class StatusBar : public Control {
 public:
  static constexpr int kDefaultHeight = 315;

  explicit StatusBar(std::string name);

  StatusPanel& AddPanel(std::string key, std::string content = {});
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  StatusPanel& PanelAt(int index);
  StatusPanel& PanelByKey(std::string_view key);
  StatusPanel* FindPanel(std::string_view key) const;

 private:
  friend class StatusPanel;

  std::vector<std::unique_ptr<StatusPanel>> panels_;
  std::map<std::string, StatusPanel*> byKey_;  // lower-case key
};

}  // namespace platform::controls
