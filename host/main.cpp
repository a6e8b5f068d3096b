// vchtemplate: the program a user starts. It creates or opens the demo
// database and tells what it holds; --init-demo makes a fresh demo database;
// --scenario runs a scenario headless and prints its transcript.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/scenario.h"
#include "platform/error.h"
#include "host/registration.h"
#include "platform/class_ids.h"
#include "platform/object.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"凭证模板设置 - voucher template maintenance", "vchtemplate"};
  std::string initDemo;
  std::string database;
  app.add_option("--init-demo", initDemo, "Create a demo database at PATH and exit")
      ->option_text("PATH");
  app.add_option("--database", database,
                 "The database to open (default: the demo database in the user's data folder)")
      ->option_text("PATH");
  std::string scenario;
  app.add_option("--scenario", scenario,
                 "Run a scenario against the headless host and print its transcript")
      ->option_text("FILE");
  CLI11_PARSE(app, argc, argv);

  if (!scenario.empty()) {
    std::ifstream in(scenario);
    if (!in) {
      std::cerr << "vchtemplate: cannot read the scenario " << scenario << '\n';
      return 2;
    }
    return host::RunScenario(in, std::cout, scenario);
  }

  try {
    host::RegisterAllClasses(platform::ClassRegistry::Global());
    const platform::ObjectRef suite =
        platform::CreateObject(platform::class_id::kSuiteAdministration);
    if (!initDemo.empty()) {
      const std::filesystem::path parent = std::filesystem::path(initDemo).parent_path();
      if (!parent.empty()) std::filesystem::create_directories(parent);
      platform::Call(suite, "CreateDemoDatabase", {initDemo});
      std::cout << platform::Call(suite, "DescribeDatabase", {initDemo}).ToString();
      return EXIT_SUCCESS;
    }
    if (database.empty()) {
      const std::filesystem::path path = DefaultDemoPath();
      std::filesystem::create_directories(path.parent_path());
      database = path.string();
      // An existing demo database is left as it is.
      platform::Call(suite, "CreateDemoDatabase", {database});
    }
    std::cout << platform::Call(suite, "DescribeDatabase", {database}).ToString();
    return EXIT_SUCCESS;
  } catch (const platform::ComError& e) {
    std::cerr << "vchtemplate: " << e.description() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "vchtemplate: " << e.what() << '\n';
  }
  return EXIT_FAILURE;
}
