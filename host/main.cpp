// vchtemplate: the program a user starts. It loads the component and the
// suite as modules, publishes the login context of a user in the
// shared-properties store, creates XRC_VchTemplate.VcherTemplate by ProgID and
// calls Show, so the template browser opens; when it closes, the program ends.
// --scenario plays a scenario headless (or, with --qt, on the real widgets)
// instead, --init-demo and --describe
// work on a database without opening a window, --voucher prints the voucher
// a template makes from sample bills.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "frontend/application.h"
#include "frontend/qt_hosts.h"
#include "frontend/window_memory.h"
#include "host/registration.h"
#include "host/scenario.h"
#include "host/transfer_commands.h"
#include "host/voucher_command.h"
#include "platform/class_ids.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/props_string.h"

namespace {

using platform::Call;
using platform::CreateObject;
namespace id = platform::class_id;

// $XDG_DATA_HOME/vchtemplate/demo.db, or ~/.local/share/vchtemplate/demo.db.
std::filesystem::path DefaultDemoPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "vchtemplate" / "demo.db";
}

// The folder of a database file; a server database ("postgresql://...") has none.
void MakeParentFolder(const std::string& path) {
  if (path.find("://") != std::string::npos) return;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

// A props string names the user and the database. The user's name comes from
// the database and the path from the user: the builder keeps either from
// ending its value early or adding a pair, and refuses what it cannot write.
std::string PropsString(int userId, const std::string& userName, const std::string& database) {
  return platform::BuildPropsString(
      {{"UserID", std::to_string(userId)}, {"UserName", userName}, {"Database", database}});
}

// The "RefAccount" profile value: leading text, "*+*", the reference account
// set's props string. A second "*+*" would cut that props string short.
std::string RefAccountValue(const std::string& refProps) {
  if (refProps.find("*+*") != std::string::npos) {
    platform::Raise(platform::err::kInvalidCall, "参考账套的登录信息不能含有 *+*: " + refProps);
  }
  return "RefAccount*+*" + refProps;
}

struct Options {
  std::string database;
  std::optional<int> user;  // none: the login's user on a server, else 1
  std::optional<int> voucherKind;
  std::string refDatabase;
  std::string screenshot;
};

// The login context of the program: composed (and refused) before any window opens.
struct Login {
  std::string props;
  std::string refAccount;  // empty: none given
};

Login ComposeLogin(const Options& options, int userId, const std::string& userName) {
  Login login{PropsString(userId, userName, options.database), {}};
  if (!options.refDatabase.empty()) {
    login.refAccount = RefAccountValue(PropsString(userId, userName, options.refDatabase));
  }
  return login;
}

// Opens the browser as the user would: props published, component created by
// ProgID, VoucherType set, Show called.
void ShowBrowser(const Options& options, const Login& login) {
  Call(CreateObject(id::kShareProps), "addproperty",
       {static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", login.props});
  const platform::ObjectRef component = CreateObject(id::kVcherTemplate);
  if (options.voucherKind) {
    platform::Put(component, "VoucherType", static_cast<int32_t>(*options.voucherKind));
  }
  Call(component, "Show");
}

// An empty path names nothing: taken as absent it would open the default
// database instead of the one meant.
const CLI::Validator& NotEmpty() {
  static const CLI::Validator validator(
      [](std::string& value) { return value.empty() ? std::string("the path is empty") : ""; }, "",
      "NOT_EMPTY");
  return validator;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"凭证模板设置: voucher template maintenance", "vchtemplate"};
  Options options;
  std::string initDemo, describe, scenario;
  int scale = 1;
  app.add_option("--database", options.database,
                 "The database to work on: a file, or a PostgreSQL database as "
                 "postgresql://host=... dbname=... user=... (default: the demo database in the "
                 "user's data folder, created on first use)")
      ->option_text("PATH")
      ->check(NotEmpty());
  app.add_option("--user", options.user,
                 "The id of the company user who logs in (default: on a PostgreSQL server the "
                 "user the server login is mapped to, on a file 1); on a server only the "
                 "database's owner may name another")
      ->option_text("ID");
  app.add_option(
         "--voucher-kind", options.voucherKind,
         "VoucherType: 1 two costing-method roots, 2 groups as roots, other values one root")
      ->option_text("N");
  app.add_option("--ref-database", options.refDatabase,
                 "The reference account set's database (stored as the RefAccount profile value)")
      ->option_text("PATH")
      ->check(NotEmpty());
  app.add_option("--screenshot", options.screenshot,
                 "Save a PNG of the browser once it is shown, then exit")
      ->option_text("FILE")
      ->check(NotEmpty());
  CLI::Option* initDemoOption =
      app.add_option("--init-demo", initDemo,
                     "Create a demo database at PATH (a file, or an empty PostgreSQL database), "
                     "tell what it holds, exit")
          ->option_text("PATH")
          ->check(NotEmpty());
  app.add_option("--scale", scale,
                 "With --init-demo: a demo company N times the demo's size (N = 10: 2,000 "
                 "types, 50,000 templates, 100,000 accounts)")
      ->option_text("N")
      ->check(CLI::Range(1, 100))
      ->needs(initDemoOption);
  app.add_option("--describe", describe, "Tell what the database at PATH holds, exit")
      ->option_text("PATH")
      ->check(NotEmpty());
  CLI::Option* scenarioOption =
      app.add_option("--scenario", scenario,
                     "Run a scenario against the headless host and print its transcript")
          ->option_text("FILE")
          ->check(NotEmpty());
  bool onWidgets = false;
  app.add_flag("--qt", onWidgets,
               "With --scenario: play it on the real Qt widgets (offscreen without a display), "
               "every action sent to them as mouse and key input; the transcript is the same")
      ->needs(scenarioOption);
  host::VoucherRequest voucher;
  CLI::Option* voucherOption =
      app.add_option("--voucher", voucher.templateNumber,
                     "Print the voucher the stored template of this number makes from the bills "
                     "named by --bill (exit status 0 when it balances and every line is whole, 3 "
                     "when it is printed with problems, 1 when it cannot be made)")
          ->option_text("TEMPLATE-NUMBER");
  app.add_option("--bill", voucher.bills, "With --voucher: a sample bill (repeat for a batch)")
      ->option_text("BILL-NUMBER")
      ->needs(voucherOption);
  app.add_option("--format", voucher.format, "With --voucher: json (default) or table")
      ->option_text("FORMAT")
      ->check(CLI::IsMember({"json", "table"}))
      ->needs(voucherOption);
  app.footer(
      "Without a display, run it with QT_QPA_PLATFORM=offscreen (for --screenshot) or under "
      "xvfb-run.");
  // Template files and the check, without a window.
  std::string exportFile, importFile, sameNumber;
  std::optional<int> exportType;
  bool check = false, noTemplates = false;
  CLI::Option* exportOption =
      app.add_option("--export", exportFile,
                     "Write the templates of the database to FILE (a template file, JSON), exit")
          ->option_text("FILE");
  app.add_option("--type", exportType, "With --export: only the templates of this type")
      ->option_text("N")
      ->needs(exportOption);
  CLI::Option* importOption =
      app.add_option("--import", importFile,
                     "Tell what importing FILE would do and import it when every reference "
                     "resolves (one transaction), exit; status 1 when nothing was imported")
          ->option_text("FILE");
  app.add_option("--same-number", sameNumber,
                 "With --import: what to do with a template whose type already has its "
                 "number: skip, replace, or renumber (the number proposed)")
      ->option_text("WHAT")
      ->check(CLI::IsMember({"skip", "replace", "renumber"}))
      ->needs(importOption);
  app.add_flag("--check", check,
               "Check every template against the books, print the problems by type, exit; "
               "status 1 when something was found");
  app.add_flag("--no-templates", noTemplates,
               "With --init-demo: the demo company without templates (to import into)")
      ->needs(initDemoOption);
  CLI11_PARSE(app, argc, argv);

  if (!scenario.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(scenario, ec)) {
      std::cerr << "vchtemplate: the scenario " << scenario << " is a folder, not a file\n";
      return 2;
    }
    std::ifstream in(scenario);
    if (!in) {
      std::cerr << "vchtemplate: cannot read the scenario " << scenario << '\n';
      return 2;
    }
    // Every failure is a message and 2.
    return host::RunScenario(in, std::cout, scenario,
                             onWidgets ? host::ScenarioHost::Qt : host::ScenarioHost::Headless);
  }

  try {
    host::RegisterAllClasses(platform::ClassRegistry::Global());
    const platform::ObjectRef suite = CreateObject(id::kSuiteAdministration);
    if (!initDemo.empty()) {
      MakeParentFolder(initDemo);
      if (noTemplates) {
        Call(suite, "CreateDemoDatabase", {initDemo, static_cast<int32_t>(scale), false});
      } else {
        Call(suite, "CreateDemoDatabase", {initDemo, static_cast<int32_t>(scale)});
      }
      std::cout << Call(suite, "DescribeDatabase", {initDemo}).ToString();
      return EXIT_SUCCESS;
    }
    if (!describe.empty()) {
      std::cout << Call(suite, "DescribeDatabase", {describe}).ToString();
      return EXIT_SUCCESS;
    }
    if (options.database.empty()) {
      options.database = DefaultDemoPath().string();
      MakeParentFolder(options.database);
      Call(suite, "CreateDemoDatabase", {options.database});  // an existing one is kept
    }
    // On a server the login decides who the user is; a login mapped to no
    // user, or one asking to be another, stops here with a message.
    const int32_t userId =
        Call(
            suite, "SignIn",
            {options.database, options.user ? platform::Variant(static_cast<int32_t>(*options.user))
                                            : platform::Variant()})
            .ToLong();
    if (!voucher.templateNumber.empty()) {
      voucher.database = options.database;
      voucher.user = userId;
      return host::PrintVoucher(voucher, std::cout, std::cerr);
    }
    const std::string userName = Call(suite, "UserName", {options.database, userId}).ToString();
    const Login login = ComposeLogin(options, userId, userName);
    // The reference account set is stored for the whole company: it must be
    // a database of ours that opens, or every template would open without
    // its accounts from then on.
    if (!options.refDatabase.empty()) Call(suite, "CheckDatabase", {options.refDatabase, true});
    // Stored before any window opens: a value the suite refuses (one naming
    // a server login or password) stops the program here.
    if (!login.refAccount.empty()) {
      Call(CreateObject(id::kSystemUpdate), "FreshSysProfile",
           {login.props, "FDC", "RefAccount", login.refAccount, ""});
    }
    if (!exportFile.empty()) {
      return host::ExportCommand(login.props, exportFile, exportType, std::cout, std::cerr);
    }
    if (!importFile.empty()) {
      return host::ImportCommand(login.props, importFile, sameNumber, std::cout, std::cerr);
    }
    if (check) return host::CheckCommand(login.props, std::cout, std::cerr);

    bool screenshotFailed = false;
    const int status = frontend::RunApplication(argc, argv, [&] {
      if (!options.screenshot.empty()) {
        // The picture shows the window as designed, not where a user left it.
        frontend::RememberPlaces(false);
        auto* windows = dynamic_cast<frontend::QtWindowHost*>(&platform::CurrentWindowHost());
        if (windows != nullptr) {
          windows->WhenNextShown([&options, &screenshotFailed](platform::controls::Form& form) {
            if (!frontend::SaveScreenshot(form, options.screenshot)) {
              std::cerr << "vchtemplate: cannot write " << options.screenshot << '\n';
              screenshotFailed = true;
            }
            form.Close(platform::controls::UnloadMode::AppWindows);
          });
        }
      }
      ShowBrowser(options, login);
    });
    return screenshotFailed && status == EXIT_SUCCESS ? EXIT_FAILURE : status;
  } catch (const platform::ComError& e) {
    std::cerr << "vchtemplate: " << e.description() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "vchtemplate: " << e.what() << '\n';
  }
  // The check and the import keep 1 for "found something": a failure is 2.
  if (!exportFile.empty() || !importFile.empty() || check) return host::kCommandFailed;
  return EXIT_FAILURE;
}
