/*
 * Command entry points for moving templates through files. ExportTemplates asks for a save path,
 * then calls the transfer service's ExportTemplates with arguments that depend on the scope.
 * ImportTemplates checks the right to make templates, asks for a file, previews it in
 * FrmTemplateImport and shows that window modally. It then returns whether the import went
 * through.
 */
#include "template_transfer/transfer_commands.h"

#include <memory>
#include <optional>

#include "component/mmts.h"
#include "component/publics.h"
#include "platform/class_ids.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "template_transfer/frm_template_import.h"

namespace template_transfer {
namespace {

// Joins ids with commas: {3, 8, 15} gives "3,8,15", and an empty list gives "".
std::string IdsText(const std::vector<int32_t>& ids) {
  std::string text;
  for (const int32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

void Tell(const std::string& text) {
  platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Information,
                   component::kMessageTitle);
}

}  // namespace

void ExportTemplates(const ExportScope& scope) {
  try {
    // A "selected" export with no ids stops before any file dialog opens.
    if (scope.kind == ExportScope::Kind::kSelected && scope.ids.empty()) {
      Tell("请先在列表中选择要导出的模板");
      return;
    }
    platform::FileDialogInfo dialog;
    dialog.title = "导出凭证模板";
    dialog.save = true;
    // Type 7 suggests "凭证模板-7.json".
    dialog.suggestedName = scope.kind == ExportScope::Kind::kAll ? "凭证模板.json"
                           : scope.kind == ExportScope::Kind::kType
                               ? "凭证模板-" + std::to_string(scope.tplType) + ".json"
                               : "凭证模板-选中.json";
    const std::optional<std::string> path = platform::ChooseFile(dialog);
    if (!path) return;
    platform::Variant written;
    {
      const platform::ObjectRef transfer =
          platform::CreateObject(platform::class_id::kTemplateTransfer);
      // After the props and path come a mode word and its value: "all" alone, "type" with the
      // type, or "ids" with the comma list.
      platform::Args args{component::CurrentPropsString(), *path};
      switch (scope.kind) {
        case ExportScope::Kind::kAll:
          args.emplace_back("all");
          break;
        case ExportScope::Kind::kType:
          args.emplace_back("type");
          args.emplace_back(scope.tplType);
          break;
        case ExportScope::Kind::kSelected:
          args.emplace_back("ids");
          args.emplace_back(IdsText(scope.ids));
          break;
      }
      written = platform::Call(transfer, "ExportTemplates", args);
    }
    Tell("已导出 " + written.ToText() + " 个模板到 " + *path);
  } catch (const platform::ComError& e) {
    component::ShowErrorBox(e);
  }
}

// Returns true only when the import window reports an import. No right, a cancelled dialog, an
// unreadable file or an error all give false.
bool ImportTemplates() {
  try {
    if (!component::AskRight(component::right::kNewTemplate)) return false;
    platform::FileDialogInfo dialog;
    dialog.title = "导入凭证模板";
    const std::optional<std::string> path = platform::ChooseFile(dialog);
    if (!path) return false;
    const auto window = std::make_shared<FrmTemplateImport>();
    // Preview errors are caught here so the message shows and no window opens; other COM errors go
    // to HandleCommandError.
    try {
      window->Preview(*path);
    } catch (const platform::ComError& e) {
      // A file that cannot be read: told, and no window opens.
      component::ShowErrorBox(e);
      return false;
    }
    platform::ShowModal(*window);  // no owner window
    return window->Imported();
  } catch (const platform::ComError& e) {
    component::HandleCommandError(e);
    return false;
  }
}

}  // namespace template_transfer
