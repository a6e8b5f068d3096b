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
#include "suite/demo/demo_data.h"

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
    if (!initDemo.empty()) {
      suite::CreateDemoDatabase(initDemo);
      std::cout << suite::DescribeDatabase(initDemo);
      return EXIT_SUCCESS;
    }
    if (database.empty()) {
      const std::filesystem::path path = DefaultDemoPath();
      std::filesystem::create_directories(path.parent_path());
      database = path.string();
      suite::CreateDemoDatabase(database);  // leaves an existing demo database as it is
    }
    std::cout << suite::DescribeDatabase(database);
    return EXIT_SUCCESS;
  } catch (const platform::ComError& e) {
    std::cerr << "vchtemplate: " << e.description() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "vchtemplate: " << e.what() << '\n';
  }
  return EXIT_FAILURE;
}
