#include "host/scenario.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/registration.h"
#include "host/scenario_actions.h"
#include "host/scenario_controls.h"
#include "host/scenario_parser.h"
#include "host/scenario_qt.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/props_string.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace host {
namespace {

namespace ctl = platform::controls;
using platform::Variant;

using Line = ScenarioLine;

// A temporary folder for the demo database, removed at the end of the run.
class TempFolder {
 public:
  TempFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
      const char* named = std::getenv("TMPDIR");
      throw std::runtime_error(std::string("cannot use the temporary folder ") +
                               (named != nullptr ? named : "/tmp") + ": " + ec.message());
    }
    std::string pattern = (base / "vchtemplate-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                               std::strerror(errno));
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

class Runner : public platform::WindowHost {
 public:
  Runner(std::ostream& out, std::vector<Line> lines, ScenarioHost host)
      : real_(out), lines_(std::move(lines)), ui_(std::make_shared<platform::HeadlessUi>()) {
    if (host == ScenarioHost::Qt) {
      qt_ = std::make_unique<QtSession>([this](ctl::Form& form) { Drive(form); }, ui_,
                                        [this](const std::string& what) { Mismatch(what); });
    }
  }

  int Run(const std::string& name) {
    platform::ScopedRegistry registry;
    platform::ScopedUi scopedUi(qt_ ? qt_->ui() : ui_);
    // The driver plays the user in every window that opens.
    std::shared_ptr<platform::WindowHost> self(this, [](platform::WindowHost*) {});
    platform::ScopedWindowHost scopedWindows(self);
    platform::SharedPropertyStore::Global().Clear();
    RegisterAllClasses(platform::ClassRegistry::Global());
    int status = unexpected_ ? 1 : 0;
    try {
      RunLines(nullptr);
      // A mistake met inside a window: the windows are closed, the run ends here.
      if (stop_) std::rethrow_exception(stop_);
      status = unexpected_ ? 1 : 0;
    } catch (const ScenarioError& e) {
      real_ << name << ":" << lines_[current_].number << ": " << e.what() << '\n';
      status = 2;
    } catch (const platform::ComError& e) {
      // A failure outside any window's handling (the folder of the demo
      // database, a module that would not load): the run cannot go on.
      real_ << name << ":" << lines_[current_].number << ": " << e.description() << '\n';
      status = 2;
    } catch (const std::exception& e) {
      real_ << name << ":" << lines_[current_].number << ": " << e.what() << '\n';
      status = 2;
    }
    platform::SetFixedNow(std::nullopt);
    // Let go of the databases before their temporary folder goes.
    try {
      if (platform::ClassRegistry::Global().IsRegistered(
              platform::class_id::kSuiteAdministration)) {
        const platform::ObjectRef suite =
            platform::CreateObject(platform::class_id::kSuiteAdministration);
        platform::Call(suite, "CloseAllDatabases");
        for (const std::string& database : serverDatabases_) {
          platform::Call(suite, "DropServerDatabase", {database});
        }
      }
    } catch (const platform::ComError& e) {
      real_ << name << ": " << e.description() << '\n';
      status = 2;
    } catch (const std::exception& e) {
      real_ << name << ": " << e.what() << '\n';
      status = 2;
    }
    return status;
  }

  // A window opened: the headless host plays it here, Qt's window host shows
  // it and hands it to Drive.
  void RunModal(ctl::Form& form) override {
    Out() << "  window " << form.Name() << " opened\n";
    windows_.push_back(&form);
    if (qt_) {
      qt_->windows().RunModal(form);
    } else {
      Drive(form);
    }
    windows_.pop_back();
    Out() << "  window " << form.Name() << " closed\n";
  }

 private:
  static bool IsOpen(const ctl::Form& form) { return form.IsLoaded() && form.Visible(); }

  // Plays the lines in the window until it closes. A mistake in a line (or
  // anything else that stops the run) is kept for Run, and every window is
  // closed without a word, so that it never crosses the windows' code.
  void Drive(ctl::Form& form) {
    try {
      if (!stop_) RunLines(&form);
      if (!stop_ && IsOpen(form)) {
        Out() << "  window " << form.Name() << " left open at the end of the scenario\n";
        unexpected_ = true;
        if (!form.Close(ctl::UnloadMode::AppWindows)) form.Discard();
      }
    } catch (...) {
      if (!stop_) stop_ = std::current_exception();
    }
    if (stop_ && IsOpen(form)) form.Discard();
  }

  // The transcript; nothing more once the run stops.
  std::ostream& Out() { return stop_ ? silent_ : real_; }

  UserActions& User() { return qt_ ? qt_->user() : headless_; }

  // The widgets do not show what the models hold.
  void Mismatch(const std::string& what) {
    Out() << "  (on the widgets: " << what << ")\n";
    unexpected_ = true;
  }

  // Runs lines until they run out or, inside a window, until it closes.
  void RunLines(ctl::Form* window) {
    while (next_ < lines_.size() && !stop_) {
      if (window != nullptr && !IsOpen(*window)) return;
      current_ = next_++;
      const Line& line = lines_[current_];
      Out() << "> " << line.command << (line.rest.empty() ? "" : " " + line.rest) << '\n';
      Execute(line);
      FlushUi();
    }
  }

  void FlushUi() {
    const auto& log = ui_->log();
    for (; shownLog_ < log.size(); ++shownLog_) {
      Out() << "  " << log[shownLog_].kind << ": " << Shown(Labelled(log[shownLog_].line)) << '\n';
      if (log[shownLog_].line.size() >= 11 &&
          log[shownLog_].line.compare(log[shownLog_].line.size() - 11, 11, " unexpected") == 0) {
        unexpected_ = true;
      }
    }
    // An answer the box cannot give is a mistake of the script: the run stops.
    const auto& misfits = ui_->misfitAnswers();
    if (shownMisfits_ < misfits.size()) {
      const platform::MessageBoxInfo& box = misfits[shownMisfits_++];
      throw ScenarioError("the box \"" + box.text + "\" (" + platform::MsgButtonsName(box.buttons) +
                          ") was answered with a button it has not");
    }
  }

  ctl::Form& Window() {
    if (windows_.empty()) throw ScenarioError("no window is open");
    return *windows_.back();
  }

  template <typename T>
  T& First(const char* what) {
    for (ctl::ControlBase* member : Window().Members()) {
      if (auto* control = dynamic_cast<T*>(member)) return *control;
    }
    throw ScenarioError(std::string("the window has no ") + what);
  }

  void Execute(const Line& line) {
    using Action = void (Runner::*)(const std::string&);
    static const std::map<std::string, Action> kActions = {
        {"database", &Runner::Database},
        {"login", &Runner::Login},
        {"props", &Runner::Props},
        {"voucher-kind", &Runner::VoucherKind},
        {"ref-database", &Runner::RefDatabase},
        {"server-login", &Runner::ServerLogin},
        {"now", &Runner::Now},
        {"answer", &Runner::AnswerBox},
        {"answer-file", &Runner::AnswerFile},
        {"show", &Runner::Show},
        {"click-node", &Runner::ClickNode},
        {"select-item", &Runner::SelectItem},
        {"double-click-item", &Runner::DoubleClickItem},
        {"double-click-node", &Runner::DoubleClickNode},
        {"menu", &Runner::Menu},
        {"button", &Runner::Button},
        {"key", &Runner::Key},
        {"resize", &Runner::ResizeWindow},
        {"maximize", &Runner::MaximizeWindow},
        {"drag-splitter", &Runner::DragSplitter},
        {"column", &Runner::Column},
        {"right-click-item", &Runner::RightClickItem},
        {"right-click-list", &Runner::RightClickList},
        {"popup", &Runner::ChoosePopupItem},
        {"dismiss-popup", &Runner::DismissPopup},
        {"close", &Runner::CloseWindow},
        {"dump", &Runner::Dump},
        // The controls of the topmost window, by name (host/scenario_controls.h).
        {"click-cell", &Runner::ClickCellCommand},
        {"choose", &Runner::ChooseCommand},
        {"type", &Runner::TypeCommand},
        {"cell-button", &Runner::CellButtonCommand},
        {"tick", &Runner::TickCommand},
        {"focus", &Runner::FocusCommand},
        {"click", &Runner::ClickCommand},
        {"double-click", &Runner::DoubleClickCommand},
        {"caret", &Runner::CaretCommand},
        {"tick-bill", &Runner::TickBillCommand},
        {"save-png", &Runner::SavePng},
    };
    const auto it = kActions.find(line.command);
    if (it == kActions.end()) throw ScenarioError("unknown command \"" + line.command + "\"");
    try {
      (this->*(it->second))(line.rest);
    } catch (const platform::ComError& e) {
      // A failure the window let through: the user would see it as an error.
      Out() << "  failed: " << e.number() << " " << Shown(Labelled(e.description())) << '\n';
    }
  }

  void RequireArgument(const std::string& rest, const char* what) {
    if (rest.empty()) throw ScenarioError(std::string("expected ") + what);
  }

  void Database(const std::string& rest) {
    RequireArgument(rest, "demo or a path");
    database_ = rest == "demo"    ? NewDemoDatabase("demo")
                : rest == "empty" ? NewDemoDatabase("empty", false)
                                  : rest;
    baseDatabase_ = database_;
    Publish();
  }

  // A fresh demo database: a file in the temporary folder, or a database on
  // the PostgreSQL server of VT_SCENARIO_SERVER (dropped at the end). `stem`
  // names the file and the label "dump props" shows for it ("<demo-1>").
  std::string NewDemoDatabase(const std::string& stem, bool withTemplates = true) {
    const platform::ObjectRef suite =
        platform::CreateObject(platform::class_id::kSuiteAdministration);
    std::string database;
    if (const char* server = std::getenv("VT_SCENARIO_SERVER");
        server != nullptr && *server != '\0') {
      database = platform::Call(suite, "CreateServerDatabase", {server, "vt_scenario"}).ToString();
      serverDatabases_.push_back(database);
    } else {
      if (!temp_) temp_ = std::make_unique<TempFolder>();
      database = temp_->File(stem + "-" + std::to_string(++demoCount_) + ".db");
    }
    if (withTemplates) {
      platform::Call(suite, "CreateDemoDatabase", {database});
    } else {
      platform::Call(suite, "CreateDemoDatabase", {database, int32_t{1}, false});
    }
    demoLabels_.emplace_back(database,
                             "<" + stem + "-" + std::to_string(demoLabels_.size() + 1) + ">");
    return database;
  }

  // On a server: works on the scenario's database as a new login of the
  // server, member of its writer or reader role and mapped to a company user
  // ("server-login wang writer 4"). What follows runs as that login.
  void ServerLogin(const std::string& rest) {
    std::istringstream in(rest);
    std::string name, role, user, extra;
    in >> name >> role >> user;
    if (name.empty() || (role != "writer" && role != "reader") || user.empty() || (in >> extra)) {
      throw ScenarioError("expected server-login NAME writer|reader USER");
    }
    const int32_t userId = ScenarioNumber(user, "the user");
    if (baseDatabase_.empty()) throw ScenarioError("server-login comes after database");
    if (baseDatabase_.find("://") == std::string::npos) {
      throw ScenarioError("server-login needs a database on a server (VT_SCENARIO_SERVER)");
    }
    const platform::ObjectRef suite =
        platform::CreateObject(platform::class_id::kSuiteAdministration);
    database_ =
        platform::Call(suite, "AddServerLogin", {baseDatabase_, name, role, userId}).ToString();
    std::string label = LabelOf(baseDatabase_);
    label.insert(label.size() - 1, " " + name);
    demoLabels_.emplace_back(database_, label);
    Publish();
  }

  // The label "dump props" and the transcript show for a database the
  // scenario made, or the database itself.
  std::string LabelOf(const std::string& database) const {
    for (const auto& [made, label] : demoLabels_) {
      if (made == database) return label;
    }
    return database;
  }

  void Login(const std::string& rest) {
    CheckLoginPairs(rest);
    login_ = rest;
    if (!login_.empty() && login_.back() != ';') login_ += ';';
    Publish();
  }

  // The pairs are pasted in front of the database's pair: a brace left open
  // would swallow it, and a database of their own would compete with it.
  static void CheckLoginPairs(const std::string& pairs) {
    std::size_t at = 0;
    while (at < pairs.size()) {
      const std::size_t equals = pairs.find('=', at);
      const std::size_t semicolon = pairs.find(';', at);
      if (equals == std::string::npos || equals > semicolon) {
        at = semicolon == std::string::npos ? pairs.size() : semicolon + 1;
        continue;
      }
      const std::string key = platform::text::Trim(pairs.substr(at, equals - at));
      if (platform::text::EqualsNoCase(key, "Database")) {
        throw ScenarioError("login names no Database: the scenario's database is added to it");
      }
      std::size_t end = pairs.find_first_not_of(' ', equals + 1);
      if (end != std::string::npos && pairs[end] == '{') {
        end = pairs.find('}', end);
        if (end == std::string::npos)
          throw ScenarioError("login: the value of " + key + " opens a { that no } closes");
      }
      end = end == std::string::npos ? std::string::npos : pairs.find(';', end);
      at = end == std::string::npos ? pairs.size() : end + 1;
    }
  }

  // The login pairs as written, then the database as a pair of its own that
  // no path can end early.
  void Publish() {
    std::string props = login_;
    try {
      if (!database_.empty()) props += platform::PropsPairText("Database", database_);
    } catch (const platform::ComError& e) {
      throw ScenarioError(e.description());
    }
    PublishPropsString(props);
  }

  void Props(const std::string& rest) { PublishPropsString(rest); }

  // The host's login context: the props string in the shared-properties store
  // under this process.
  static void PublishPropsString(const std::string& props) {
    platform::Call(platform::CreateObject(platform::class_id::kShareProps), "addproperty",
                   {static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", props});
  }

  void VoucherKind(const std::string& rest) {
    voucherKind_ = ScenarioNumber(rest, "the voucher kind");
  }

  // The reference account set: a fresh copy of the demo database (or the
  // database at PATH), stored as the profile value "RefAccount" of the
  // current database with the login pairs of the current user.
  void RefDatabase(const std::string& rest) {
    RequireArgument(rest, "demo or a path");
    if (database_.empty()) throw ScenarioError("ref-database comes after database");
    std::string path = rest == "demo" ? NewDemoDatabase("ref") : rest;
    // A server's reference database is stored without a login: each user
    // reaches it with their own.
    if (path.find("://") != std::string::npos) {
      path = platform::Call(platform::CreateObject(platform::class_id::kSuiteAdministration),
                            "WithoutLogin", {path})
                 .ToString();
    }
    std::string refProps = login_;
    try {
      refProps += platform::PropsPairText("Database", path);
    } catch (const platform::ComError& e) {
      throw ScenarioError(e.description());
    }
    platform::Call(platform::CreateObject(platform::class_id::kSystemUpdate), "FreshSysProfile",
                   {CurrentProps(), "FDC", "RefAccount", "RefAccount*+*" + refProps, ""});
  }

  // Fixes the clock at a time ("2024-05-06 14:05:09"): saved templates carry it.
  void Now(const std::string& rest) {
    try {
      platform::SetFixedNow(Variant(rest).ToDate());
    } catch (const platform::ComError&) {
      throw ScenarioError("expected a time like 2024-05-06 14:05:09, got \"" + rest + "\"");
    }
  }

  static std::string CurrentProps() {
    return platform::SharedPropertyStore::Global()
        .Get(static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString")
        .ToText();
  }

  void AnswerBox(const std::string& rest) {
    static const std::map<std::string, platform::MsgResult, platform::text::NoCaseLess> kAnswers = {
        {"OK", platform::MsgResult::OK},         {"Cancel", platform::MsgResult::Cancel},
        {"Yes", platform::MsgResult::Yes},       {"No", platform::MsgResult::No},
        {"Abort", platform::MsgResult::Abort},   {"Retry", platform::MsgResult::Retry},
        {"Ignore", platform::MsgResult::Ignore},
    };
    const auto it = kAnswers.find(rest);
    if (it == kAnswers.end()) throw ScenarioError("expected an answer: Yes, No, OK or Cancel");
    ui_->Answer(it->second);
  }

  // The file the next file dialog gets: PATH as written, "tmp/NAME" for a
  // file in the scenario's temporary folder, or Cancel.
  void AnswerFile(const std::string& rest) {
    RequireArgument(rest, "a file, tmp/NAME or Cancel");
    if (platform::text::EqualsNoCase(rest, "Cancel"))
      return ui_->AnswerFile(std::nullopt, "Cancel");
    ui_->AnswerFile(ScenarioPath(rest), rest);
  }

  std::string ScenarioPath(const std::string& path) {
    if (path.rfind("tmp/", 0) != 0) return path;
    if (!temp_) temp_ = std::make_unique<TempFolder>();
    return temp_->File(path.substr(4));
  }

  // A line as the transcript shows it: the scenario's temporary folder as
  // "tmp", so that the line is the same at every run.
  std::string Shown(std::string line) const {
    if (!temp_) return line;
    const std::string folder = temp_->Path();
    for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at)) {
      line.replace(at, folder.size(), "tmp");
      at += 3;
    }
    return line;
  }

  void Show(const std::string&) {
    const platform::ObjectRef component =
        platform::CreateObject(platform::class_id::kVcherTemplate);
    if (voucherKind_) platform::Put(component, "VoucherType", Variant(*voucherKind_));
    const Variant result = platform::Call(component, "Show");
    Out() << "  Show returned " << result.Describe() << '\n';
  }

  void ClickNode(const std::string& rest) {
    RequireArgument(rest, "a node key");
    Report(User().ClickNode(First<ctl::TreeView>("tree"), rest));
  }

  void SelectItem(const std::string& rest) {
    RequireArgument(rest, "an item key");
    Report(User().ClickItem(First<ctl::ListView>("list"), rest));
  }

  void DoubleClickItem(const std::string& rest) {
    RequireArgument(rest, "an item key");
    Report(User().DoubleClickItem(First<ctl::ListView>("list"), rest));
  }

  void DoubleClickNode(const std::string& rest) {
    RequireArgument(rest, "a node key");
    Report(User().DoubleClickNode(First<ctl::TreeView>("tree"), rest));
  }

  // "menu NAME", or "menu NAME N" for item N of a menu control array
  // ("menu mnuEditMove 2").
  void Menu(const std::string& rest) {
    RequireArgument(rest, "a menu item name");
    const std::size_t space = rest.find(' ');
    if (space == std::string::npos) {
      return Report(User().ClickMenu(Window(), rest, ctl::ControlBase::kNoIndex));
    }
    const int index = ScenarioNumber(platform::text::Trim(rest.substr(space + 1)),
                                     "the menu item's index", 0, 1000);
    Report(User().ClickMenu(Window(), rest.substr(0, space), index));
  }

  void Button(const std::string& rest) {
    RequireArgument(rest, "a button key");
    Report(User().ClickButton(First<ctl::Toolbar>("toolbar"), rest));
  }

  void Key(const std::string& rest) {
    const auto key = ctl::ParseShortcut(rest);
    if (!key) throw ScenarioError("unknown key \"" + rest + "\"");
    User().PressKey(Window(), key->keyCode, key->shift);
  }

  void ResizeWindow(const std::string& rest) {
    std::istringstream in(rest);
    std::string w, h;
    in >> w >> h;
    const int width = ScenarioNumber(w, "the width", 0, kMaxTwips);
    const int height = ScenarioNumber(h, "the height", 0, kMaxTwips);
    Report(User().Resize(Window(), width, height));
  }

  void MaximizeWindow(const std::string&) { Report(User().Maximize(Window())); }

  void DragSplitter(const std::string& rest) {
    const int x = ScenarioNumber(rest, "the splitter position", -kMaxTwips, kMaxTwips);
    auto* grip = Window().FindAs<ctl::Control>("imgSplitVer");
    if (grip == nullptr) throw ScenarioError("the window has no splitter");
    User().Drag(*grip, x - grip->Left());
  }

  void Column(const std::string& rest) {
    const int column = ScenarioNumber(rest, "the column");
    Report(User().ClickColumnHeader(First<ctl::ListView>("list"), column));
  }

  void CloseWindow(const std::string&) { Report(User().PressCloseBox(Window())); }

  void RightClickItem(const std::string& rest) {
    RequireArgument(rest, "an item key");
    Report(User().RightClickItem(First<ctl::ListView>("list"), rest));
  }

  void RightClickList(const std::string&) {
    Report(User().RightClickItem(First<ctl::ListView>("list"), ""));
  }

  void ChoosePopupItem(const std::string& rest) {
    RequireArgument(rest, "a menu item name");
    ctl::Form& window = Window();
    if (window.OpenPopup() == nullptr) throw ScenarioError("no popup menu is open");
    Report(User().ChoosePopupItem(window, rest));
  }

  void DismissPopup(const std::string&) { Report(User().DismissPopup(Window())); }

  void SavePng(const std::string& rest) {
    RequireArgument(rest, "a file for the picture");
    if (!User().SavePicture(Window(), rest)) {
      Out() << "  (the picture could not be saved to " << rest << ")\n";
      unexpected_ = true;
    }
  }

  // A user action on a hidden or disabled control does nothing: say so.
  void Report(bool acted) {
    if (!acted) Out() << "  (nothing happens: not available)\n";
  }

  void Dump(const std::string& what) {
    if (what == "tree") return Indent(First<ctl::TreeView>("tree").Dump());
    if (what == "list") return Indent(First<ctl::ListView>("list").Dump());
    if (what == "commands") return DumpCommands();
    if (what == "layout") return DumpLayout();
    if (what == "templates") return DumpTemplates();
    if (what == "props") return DumpProps();
    if (what == "popup") return DumpPopup();
    if (DumpMore(what)) return;
    throw ScenarioError("dump what? tree, list, commands, layout or templates");
  }

  void Indent(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) Out() << "  " << line << '\n';
  }

  static std::string Flags(bool enabled, bool visible, bool checked) {
    std::string flags = enabled ? "enabled" : "disabled";
    if (!visible) flags += ", hidden";
    if (checked) flags += ", checked";
    return flags;
  }

  void DumpMenu(const ctl::MenuItem& item, int depth) {
    if (item.IsSeparator()) return;
    Out() << std::string(static_cast<std::size_t>(2 + depth * 2), ' ') << item.Name() << " \""
          << item.Caption() << "\""
          << (item.ShortcutLabel().empty() ? "" : " " + item.ShortcutLabel()) << ": "
          << Flags(item.Enabled(), item.Visible(), item.Checked()) << '\n';
    for (const ctl::MenuItem* child : item.Items()) DumpMenu(*child, depth + 1);
  }

  void DumpCommands() {
    // A hidden top-level menu is no part of the menu bar: it pops up (dump popup).
    for (const ctl::MenuItem* menu : Window().Menus()) {
      if (menu->Visible()) DumpMenu(*menu, 0);
    }
    for (ctl::ControlBase* member : Window().Members()) {
      auto* toolbar = dynamic_cast<ctl::Toolbar*>(member);
      if (toolbar == nullptr) continue;
      Out() << "  " << toolbar->Name() << ": " << (toolbar->Visible() ? "shown" : "hidden") << '\n';
      for (int i = 1; i <= toolbar->ButtonCount(); ++i) {
        const ctl::ToolbarButton& b = toolbar->ButtonAt(i);
        if (b.Key().empty()) continue;
        Out() << "    " << b.Key() << " \"" << b.Caption()
              << "\": " << Flags(b.Enabled(), b.Visible(), false) << '\n';
      }
    }
  }

  void DumpPopup() {
    ctl::Form& window = Window();
    User().CheckPopup(window);
    const ctl::MenuItem* popup = window.OpenPopup();
    if (popup == nullptr) {
      Out() << "  (no popup menu open)\n";
      return;
    }
    const ctl::Control* anchor = window.PopupAnchor();
    Out() << "  " << popup->Name() << " \"" << popup->Caption() << "\" "
          << (anchor != nullptr ? "under the selection of " + anchor->Name()
                                : std::string("at the pointer"))
          << '\n';
    for (const ctl::MenuItem* item : popup->Items()) DumpMenu(*item, 1);
  }

  void DumpLayout() {
    const ctl::Form& form = Window();
    Out() << "  " << form.Name() << " " << form.Width() << "x" << form.Height() << " inner "
          << form.ScaleWidth() << "x" << form.ScaleHeight() << '\n';
    for (ctl::ControlBase* member : form.Members()) {
      auto* control = dynamic_cast<ctl::Control*>(member);
      if (control == nullptr) continue;
      Out() << "  " << control->Name() << " " << control->Left() << "," << control->Top() << " "
            << control->Width() << "x" << control->Height() << (control->Visible() ? "" : " hidden")
            << '\n';
    }
  }

  // The published props string, each demo database the scenario made shown
  // by its label, so that the line is the same on a file and on a server.
  void DumpProps() {
    std::string props = CurrentProps();
    for (const auto& [database, label] : demoLabels_) {
      const std::string pair = platform::PropsPairText("Database", database);
      for (std::size_t at = props.find(pair); at != std::string::npos; at = props.find(pair, at)) {
        props.replace(at, pair.size(), "Database=" + label + ";");
      }
    }
    // A server database as a login reaches it (its settings in another
    // order, a user of its own): known by its name on the server.
    static const std::regex kServerPair(R"(Database=\{(postgres(ql)?://[^}]*)\};)");
    std::smatch m;
    std::string rest = props;
    props.clear();
    while (std::regex_search(rest, m, kServerPair)) {
      const std::string label = ServerLabel(m[1].str());
      props += m.prefix().str() + (label.empty() ? m[0].str() : "Database=" + label + ";");
      rest = m.suffix().str();
    }
    props += rest;
    Out() << "  PropsString: " << props << '\n';
  }

  // The label of a server database of the scenario, by its name on the
  // server; "" for any other.
  std::string ServerLabel(const std::string& database) const {
    static const std::regex kName(R"((^|\s)dbname=(\w+)(\s|$))");
    std::smatch name;
    if (!std::regex_search(database, name, kName)) return "";
    for (const std::string& made : serverDatabases_) {
      std::smatch madeName;
      if (std::regex_search(made, madeName, kName) && madeName[2].str() == name[2].str()) {
        return LabelOf(made);
      }
    }
    return "";
  }

  // A line of the transcript with every database the scenario made shown by
  // its label, the longest first (a login's database holds its own).
  std::string Labelled(std::string line) const {
    std::vector<std::pair<std::string, std::string>> labels = demoLabels_;
    std::sort(labels.begin(), labels.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // A server database's name, as logins named after it hold it.
    static const std::regex kName(R"((^|\s)dbname=(\w+)(\s|$))");
    for (const std::string& made : serverDatabases_) {
      std::smatch name;
      if (std::regex_search(made, name, kName)) labels.emplace_back(name[2].str(), LabelOf(made));
    }
    for (const auto& [database, label] : labels) {
      for (std::size_t at = line.find(database); at != std::string::npos;
           at = line.find(database, at + label.size())) {
        line.replace(at, database.size(), label);
      }
    }
    return line;
  }

  void DumpTemplates() {
    const platform::ObjectRef connection =
        platform::CreateObject(platform::class_id::kAppConnection);
    const platform::ObjectRef rows =
        platform::Call(connection, "Execute2",
                       {"SELECT t.finterid AS id, t.fbillno AS number, t.fname AS name,"
                        " t.ftpltype AS type, t.fcountprice AS method, t.fisdefault AS isdefault,"
                        " t.fissystem AS issystem,"
                        " (SELECT COUNT(*) FROM xr_templateentry e WHERE e.finterid = t.finterid)"
                        " AS entries FROM xr_template t ORDER BY t.finterid"})
            .ToObject();
    while (!platform::Get(rows, "EOF").ToBool()) {
      auto field = [&rows](const char* name) { return platform::Get(rows, "", {name}).ToText(); };
      Out() << "  " << field("id") << " " << field("number") << " \"" << field("name") << "\" type "
            << field("type") << " method " << field("method")
            << (field("isdefault") != "0" ? " default" : "")
            << (field("issystem") != "0" ? " system" : "") << ", " << field("entries")
            << " entries\n";
      platform::Call(rows, "MoveNext");
    }
  }

  // What was copied, as the host's clipboard holds it; on the widgets the
  // desktop's clipboard must hold the same.
  void DumpClipboard() {
    const std::string& copied = ui_->clipboard();
    if (qt_ && qt_->ClipboardText() != copied) Mismatch("the clipboard holds something else");
    if (copied.empty()) {
      Out() << "  (nothing copied)\n";
      return;
    }
    Indent(copied);
  }

  // ---- commands on the controls of the topmost window, by name -------------

  using ControlCommand = bool (*)(ctl::Form&, UserActions&, const std::string&);

  void OnControls(ControlCommand command, const std::string& rest) {
    try {
      Report(command(Window(), User(), rest));
    } catch (const control_commands::UsageError& e) {
      throw ScenarioError(e.what());
    }
  }
  void ClickCellCommand(const std::string& rest) { OnControls(control_commands::ClickCell, rest); }
  void ChooseCommand(const std::string& rest) { OnControls(control_commands::Choose, rest); }
  void TypeCommand(const std::string& rest) { OnControls(control_commands::Type, rest); }
  void CellButtonCommand(const std::string& rest) {
    OnControls(control_commands::PressCellButton, rest);
  }
  void TickCommand(const std::string& rest) { OnControls(control_commands::Tick, rest); }
  void FocusCommand(const std::string& rest) { OnControls(control_commands::Focus, rest); }
  void ClickCommand(const std::string& rest) { OnControls(control_commands::Click, rest); }
  void DoubleClickCommand(const std::string& rest) {
    OnControls(control_commands::DoubleClick, rest);
  }
  void CaretCommand(const std::string& rest) { OnControls(control_commands::Caret, rest); }
  void TickBillCommand(const std::string& rest) { OnControls(control_commands::TickBill, rest); }

  // "dump template ID" and "dump NAME..." of the topmost window's controls.
  bool DumpMore(const std::string& what) {
    try {
      if (what.rfind("template ", 0) == 0) {
        Indent(control_commands::DumpStoredTemplate(what.substr(9)));
        return true;
      }
      if (what == "clipboard") {
        DumpClipboard();
        return true;
      }
      if (what == "correspondence") {
        Indent(control_commands::DumpStoredCorrespondence());
        return true;
      }
      if (what.rfind("profile ", 0) == 0) {
        Indent(control_commands::DumpStoredProfile(platform::text::Trim(what.substr(8))));
        return true;
      }
      if (windows_.empty()) return false;
      if (what == "voucher" || what == "bills") {
        Indent(control_commands::DumpControls(
            Window(), User(),
            what == "voucher" ? "lblVoucher grdVoucher lblBalance" : "lblBills grdBills"));
        return true;
      }
      Indent(control_commands::DumpControls(Window(), User(), what));
      return true;
    } catch (const control_commands::UsageError& e) {
      throw ScenarioError(e.what());
    }
  }

  std::ostream& real_;
  std::ostream silent_{nullptr};  // the transcript once the run stopped
  std::vector<Line> lines_;
  std::shared_ptr<platform::HeadlessUi> ui_;
  HeadlessUserActions headless_;
  std::unique_ptr<QtSession> qt_;  // with --qt
  std::exception_ptr stop_;        // what stopped the run inside a window
  std::vector<ctl::Form*> windows_;
  std::size_t next_ = 0;
  std::size_t current_ = 0;
  std::size_t shownMisfits_ = 0;
  std::size_t shownLog_ = 0;
  bool unexpected_ = false;
  std::unique_ptr<TempFolder> temp_;
  std::vector<std::string> serverDatabases_;                     // made on VT_SCENARIO_SERVER
  std::vector<std::pair<std::string, std::string>> demoLabels_;  // database, label
  int demoCount_ = 0;
  std::string database_;
  std::string baseDatabase_;  // the database as "database" named it, before any server-login
  std::string login_;
  std::optional<int32_t> voucherKind_;
};

}  // namespace

int RunScenario(std::istream& in, std::ostream& out, const std::string& name, ScenarioHost host) {
  try {
    std::vector<Line> lines = ReadScenarioLines(in);
    if (lines.empty()) return 0;
    Runner runner(out, std::move(lines), host);
    return runner.Run(name);
  } catch (const std::exception& e) {
    out << name << ": " << e.what() << '\n';
    return 2;
  }
}

}  // namespace host
