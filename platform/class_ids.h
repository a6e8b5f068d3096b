#pragma once

// Identities under which the outside classes are registered. The component
// creates every outside object through the registry by one of these names.
namespace platform::class_id {

// The suite's foundation library.
inline constexpr const char* kBrlCollection = "brl10.BrlCollection";
inline constexpr const char* kBrlRecord = "brl10.BrlRecord";
inline constexpr const char* kErrorReport = "brl10.ErrorReport";
inline constexpr const char* kErrorHandler = "brl10.ErrorHandler";
inline constexpr const char* kCommonUtil = "brl10.CommonUtil";
inline constexpr const char* kHelp = "Q5CHMResTool.ClsCHMHelp";

// Middle-tier services.
inline constexpr const char* kTemplate = "XRS_VchTemplate.Template";
inline constexpr const char* kTemplateUpdate = "XRS_VchTemplate.TemplateUpdate";
// The voucher a template makes from sample bills.
inline constexpr const char* kVoucherPreview = "XRS_VchTemplate.VoucherPreview";
// Every change of a template, kept (read only).
inline constexpr const char* kTemplateHistory = "XRS_VchTemplate.TemplateHistory";
inline constexpr const char* kSystemInfo = "XRS_System.SystemInfo";
inline constexpr const char* kSystemUpdate = "XRS_System.SystemUpdate";
inline constexpr const char* kAccessCheck = "CstSystemData.AccessCheck";
inline constexpr const char* kGLView = "LdgView.GLView";
inline constexpr const char* kGLData = "LdgView.GLData";
inline constexpr const char* kAppConnection = "Q5Connection.AppConnection";
inline constexpr const char* kShareProps = "PropHub.ShareProps";
// Template files (export, import with its preview) and the template check.
inline constexpr const char* kTemplateTransfer = "XRS_VchTemplate.TemplateTransfer";
inline constexpr const char* kTemplateCheck = "XRS_VchTemplate.TemplateCheck";
// The program's own use of the suite: the demo database.
inline constexpr const char* kSuiteAdministration = "XRS_Suite.Administration";

// The component's own public classes.
inline constexpr const char* kVcherTemplate = "XRC_VchTemplate.VcherTemplate";
inline constexpr const char* kLogin = "XRC_VchTemplate.Login";
// The browser window, created by Show.
inline constexpr const char* kBrowserWindow = "XRC_VchTemplate.frmTplList";

}  // namespace platform::class_id
