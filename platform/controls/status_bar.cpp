/*
 * Keeps a status bar's panels in insertion order, owned by unique_ptr, with a lower-case key map
 * for lookup. AddPanel sets up a KeyPlace on the map before the panel exists and then fills it
 * with the new panel. Each panel reports a text change as the bar's "Panels" change.
 */
#include "platform/controls/status_bar.h"

#include "platform/controls/errors.h"
#include "platform/controls/key_place.h"
#include "platform/text.h"

namespace platform::controls {

StatusPanel::StatusPanel(StatusBar& bar, int index, std::string key, std::string content)
    : bar_(bar), index_(index), key_(std::move(key)), text_(std::move(content)) {}

void StatusPanel::SetText(std::string content) {
  if (text_ == content) return;
  text_ = std::move(content);
  bar_.NotifyChanged("Panels");
}

StatusBar::StatusBar(std::string name) : Control("StatusBar", std::move(name)) {
  SetDocking(Dock::Bottom);
  SetHeight(kDefaultHeight);
}

StatusPanel& StatusBar::AddPanel(std::string key, std::string content) {
  KeyPlace place(byKey_, key);
  // Indexes are 1-based: PanelCount is read before the push, so the first panel gets 1.
  panels_.push_back(
      std::make_unique<StatusPanel>(*this, PanelCount() + 1, std::move(key), std::move(content)));
  StatusPanel* panel = panels_.back().get();
  place.Fill(panel);
  NotifyChanged("Panels");
  return *panel;
}

StatusPanel& StatusBar::PanelAt(int index) {
  if (index < 1 || index > PanelCount()) RaiseIndexOutOfBounds();
  return *panels_[static_cast<std::size_t>(index - 1)];
}

StatusPanel& StatusBar::PanelByKey(std::string_view key) {
  StatusPanel* panel = FindPanel(key);
  if (panel == nullptr) RaiseElementNotFound();
  return *panel;
}

StatusPanel* StatusBar::FindPanel(std::string_view key) const {
  // An empty key finds nothing, and PanelByKey then raises.
  if (key.empty()) return nullptr;
  const auto it = byKey_.find(text::ToLowerAscii(key));
  return it == byKey_.end() ? nullptr : it->second;
}

}  // namespace platform::controls
