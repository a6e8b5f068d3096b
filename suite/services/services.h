#pragma once

#include <string>

#include "platform/object.h"

// The suite's middle-tier services over the template database. Each takes the
// props string of the caller (or of the reference account set) and works on
// the database its "Database" names. See suite/register.h for the ProgIDs.
namespace suite::services {

// The template data service: reads and writes (GetVoucherTplType,
// GetVchTplList, GetVoucherGroup, Load, GetAccountFrom, GetAmountInfo,
// GetAccount, GetAuditItem, GetAuditFromBill, GetChargeCorrespond, Save,
// SetDefault, Delete, SaveChargeCorrespond).
// `progId` is its name in error sources.
platform::ObjectRef NewTemplateService(const std::string& progId);

// The voucher preview service: GetSampleBills(P, bill type) gives the bill
// type's name ("FBillTypeName") and its sample bills ("Bills": FBillID,
// FBillNo, FDate, FContractName, FAmount); MakeVoucher(P, template record,
// bill numbers[, format]) the voucher the record (as the editor's save sends
// it) makes from those bills, MakeStoredVoucher(P, template number, bill
// numbers[, format]) the same for a stored template. Bill numbers are a text
// or an array of texts; the format "table" or "json" adds the voucher as
// "Text". See suite/voucher/.
platform::ObjectRef NewVoucherPreview(const std::string& progId);
// The template history service: GetHistory(P, template id) lists its
// versions newest first (FChangeID, FVersion, FAt, FUserName, FLogin, FKind,
// FSummary, FCurrent); LoadVersion(P, change id) gives a kept version as Load
// gives a template; Compare(P, change id) sets it beside the current one
// (FField, FThis, FCurrent, FDiffers); GetDeleted(P, costing method, type)
// lists the deleted templates; NumberInUse(P, number, except id).
platform::ObjectRef NewHistoryService(const std::string& progId);

// The system profile services: FetchActuralSysProfileValue(P, category, key)
// gives the stored text ("" when none); FreshSysProfile(P, category, key,
// value, "") stores a value.
platform::ObjectRef NewSystemInfo();
platform::ObjectRef NewSystemUpdate();

// The user-rights service: checkAccess(P, object type, object id, mask, text).
platform::ObjectRef NewAccessCheck();

// The ledger data object: AccessCheck(object type, object id, mask) for the
// user of the process's current "PropsString".
platform::ObjectRef NewLedgerData();

// The ledger view: AccountLookup(unused, unused, options) shows the account
// picker on the chart of the database the process's current "PropsString"
// names and returns an object with ReturnOK and ReturnObject (ID, Number,
// Name); the options record's "DataAccess" True lets the user add accounts.
platform::ObjectRef NewLedgerView();

// The application connection: Execute2(one SELECT) on the database of the
// process's current "PropsString".
platform::ObjectRef NewAppConnection();

// Template files: ExportTemplates(P, path, scope, what) writes the templates
// chosen ("all"; "type" and a type; "ids" and ids as text "12,47") and gives
// how many; PreviewImport(P, path) resolves a file's every reference in the
// database and gives what an import would do (FFingerprint, FTemplates: one
// record a template with FIndex, FLine, FBillNo, FName, FTplType,
// FTplTypeName, FCountPrice, FStatus "add" | "same" | "unresolved",
// FExistingID, FExistingVersion, FSuggestedNumber, FProblems: records of
// FLine and FText); ImportTemplates(P, path, fingerprint, choices) imports in
// one transaction (choices: records of FIndex, FAction "add" | "skip" |
// "replace" | "renumber", FNewNumber, FExistingVersion) and gives FAdded,
// FReplaced, FRenumbered, FSkipped.
platform::ObjectRef NewTemplateTransfer();

// The template check: Check(P) gives one record a problem (FTplType,
// FTplTypeName, FCountPrice, FInterID (0 for the type's own), FBillNo, FName,
// FText), grouped by type.
platform::ObjectRef NewTemplateCheck();

// The program's own needs: CreateDemoDatabase(path[, scale]), DescribeDatabase(path)
// giving a readable summary, CheckDatabase(path[, as the reference account
// set]) opening it as the services
// will (or raising why not), SignIn(path[, user id]) giving the user the
// program works as (on a server the login's), UserName(path, user id),
// CloseAllDatabases(), and for scenarios on a server
// CreateServerDatabase(server, prefix) giving the "Database" value of a new
// empty database, AddServerLogin(database, name, "writer" | "reader", user id)
// giving it reached as a new login of that user, DropServerDatabase(database).
platform::ObjectRef NewAdministration();

// The object that template rights are asked on (checkAccess(P, 2157, 12, ...)).
inline constexpr int32_t kTemplateRightsObjectType = 2157;
inline constexpr int32_t kTemplateRightsObjectId = 12;
// The ledger's own rights: AccessCheck(Empty, Empty, mask) asks on the object
// (0, 0), AccessCheck(155, 1, mask) on (155, 1).

// The current props string of this process, from the shared-properties store
// ("PropsString" under the process id). Raises kNoLoginContext when none.
std::string CurrentProcessPropsString();

}  // namespace suite::services
