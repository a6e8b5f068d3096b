#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The browser's commands on template files. Each reports its own failures to
// the user; nothing leaves them.
namespace template_transfer {

// Which templates an export writes.
struct ExportScope {
  enum class Kind { kSelected, kType, kAll } kind = Kind::kAll;
  int32_t tplType = 0;
  std::string typeName;      // for the file name the dialog proposes
  std::vector<int32_t> ids;  // kSelected
};

// Asks for a file (a save dialog), writes the templates there through the
// suite's TemplateTransfer and tells how many it wrote.
void ExportTemplates(const ExportScope& scope);

// Asks for the right to make templates, then for a file (an open dialog);
// shows "导入凭证模板" with what the import would do. Returns whether
// templates were imported.
bool ImportTemplates();

}  // namespace template_transfer
