#pragma once

#include <optional>
#include <ostream>
#include <string>

// The program's commands on template files and the template check, run
// without a window through the suite's services (by ProgID), with the login
// context of the user `props` names.
namespace host {

// Exit statuses: 0 done (the check found nothing), 1 the check found
// problems or the import was refused as the file stands (nothing written),
// 2 a failure (a file or database that cannot be used).
inline constexpr int kCommandDone = 0;
inline constexpr int kCommandFound = 1;
inline constexpr int kCommandFailed = 2;

// Writes every template, or one type's, to `file`.
int ExportCommand(const std::string& props, const std::string& file, std::optional<int> tplType,
                  std::ostream& out, std::ostream& err);

// Tells what importing `file` would do; imports it when nothing is
// unresolved and every template of the same number has a choice
// (`sameNumber`: "skip", "replace" or "renumber", the number the preview
// proposes).
int ImportCommand(const std::string& props, const std::string& file, const std::string& sameNumber,
                  std::ostream& out, std::ostream& err);

// Prints every problem of the template check, grouped by type.
int CheckCommand(const std::string& props, std::ostream& out, std::ostream& err);

}  // namespace host
