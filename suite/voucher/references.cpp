/*
 * Gathers the lookup tables that the voucher rules read for one template and one batch of bills,
 * with one query for each kind of data. RulesOf first finds which account rules the template's
 * non-empty entries depend on. LoadReferences then reads the cost-charge correspondence, the
 * bills' pay accounts or the payables' child accounts only when the matching rule is in use.
 * Account ids and numbers are collected into sets so that each chart query runs once. Item classes
 * are read last because they need the full list of accounts found.
 */
#include "suite/voucher/references.h"

#include <set>
#include <string>

#include "suite/db/bills.h"
#include "suite/db/chart.h"
#include "suite/db/correspondence.h"
#include "suite/db/templates.h"

namespace suite::voucher {
namespace {

// Which rules the template's entries use.
struct RulesUsed {
  bool costCharge = false;
  bool supplier = false;
  bool bank = false;
};

RulesUsed RulesOf(const TemplateSpec& spec, const References& refs) {
  RulesUsed used;
  for (const EntrySpec& e : spec.entries) {
    if (e.IsEmpty()) continue;
    // Most rules are chosen by the source's name. An id that is not among the type's sources gets
    // an empty name, so it can only yield kGiven (id 2) or kNone.
    const auto source = refs.accountSources.find(e.accountSource);
    const std::string name = source == refs.accountSources.end() ? "" : source->second;
    switch (RuleOfSource(e.accountSource, name)) {
      case AccountRule::kCostCharge:
        used.costCharge = true;
        break;
      case AccountRule::kSupplier:
        used.supplier = true;
        break;
      case AccountRule::kBank:
        used.bank = true;
        break;
      case AccountRule::kGiven:
      case AccountRule::kNone:
        break;
    }
  }
  return used;
}

void AddAccount(References& refs, const db::AccountRow& row) {
  ChartAccount& account = refs.accounts[row.id];
  // Using operator[] means an account added twice, such as a payable that is also given by number,
  // only has its AccountRef rewritten. Its itemClasses are left alone until the end of
  // LoadReferences.
  account.account = AccountRef{row.id, row.number, row.name};
  // Where two accounts share a number, the first in the chart's order stands for it.
  refs.accountIds.emplace(row.number, row.id);
}

}  // namespace

References LoadReferences(soci::session& sql, soci::session& chart, const TemplateSpec& spec,
                          const std::vector<db::BillRow>& bills) {
  References refs;
  for (const db::VoucherGroupRow& g : db::VoucherGroups(chart)) {
    // When several groups match, the last one's name is kept.
    if (g.groupId == spec.groupId) refs.group = g.name;
  }
  for (const db::ChoiceRow& s : db::AccountSources(sql, spec.tplType)) {
    refs.accountSources.emplace(s.id, s.name);
  }
  // A countPrice of 2 selects count kind 1, and any other value selects 0.
  const int32_t countKind = spec.countPrice == 2 ? 1 : 0;
  for (const db::AmountSourceRow& s : db::AmountSources(sql, spec.tplType, countKind)) {
    refs.amountSources.emplace(s.id, s.name);
  }
  refs.summaryUnits = db::SummaryUnits(sql, spec.tplType);
  const int32_t billType = spec.BillType();

  // The accounts the lines may take: given in the template, corresponding to
  // the bills' cost charges, the banks they pay from, the suppliers' payables.
  const RulesUsed used = RulesOf(spec, refs);
  std::set<int32_t> ids;
  std::set<std::string> numbers;
  // An id takes precedence over a number. An entry with neither adds nothing.
  for (const EntrySpec& e : spec.entries) {
    if (e.accountId != 0) {
      ids.insert(e.accountId);
    } else if (!e.accountNumber.empty()) {
      numbers.insert(e.accountNumber);
    }
  }
  if (used.costCharge) {
    std::set<std::string> codes;
    for (const db::BillRow& bill : bills) {
      if (!bill.chargeCode.empty()) codes.insert(bill.chargeCode);
    }
    // The set has already removed duplicate codes. A charge with no account number is still
    // stored, so that OfCostCharge can name it in its message.
    for (db::ChargeRow& c : db::ChargesByCode(sql, {codes.begin(), codes.end()})) {
      if (!c.accountNumber.empty()) numbers.insert(c.accountNumber);
      refs.charges[c.chargeCode] = Correspondence{std::move(c.chargeName), c.accountNumber};
    }
  }
  if (used.bank) {
    for (const db::BillRow& bill : bills) {
      if (!bill.payAccount.empty()) numbers.insert(bill.payAccount);
    }
  }
  if (used.supplier) {
    // A supplier's name maps to its payable account. If two child accounts share a name, emplace
    // keeps the first.
    for (const db::AccountRow& row : db::ChildAccounts(chart, kPayables)) {
      AddAccount(refs, row);
      refs.payables.emplace(row.name, row.id);
    }
    for (const db::ItemClassRow& c : db::ItemClassesOfAccount(chart, 0)) {
      if (c.name == kSupplierClass) refs.supplierClass = c.itemClassId;
    }
    // The supplier fields can only be looked up once both the supplier class and a bill type are
    // known.
    if (refs.supplierClass != 0 && billType != 0) {
      for (const db::BillFieldRow& f : db::BillFields(sql, refs.supplierClass, billType)) {
        refs.supplierFields.push_back(f.auditField);
      }
    }
  }
  // Payables are added first, then accounts by id, then by number. Because accountIds keeps the
  // first id for each number, an earlier row wins.
  for (const db::AccountRow& row : db::AccountsById(chart, {ids.begin(), ids.end()})) {
    AddAccount(refs, row);
  }
  for (const db::AccountRow& row : db::AccountsByNumber(chart, {numbers.begin(), numbers.end()})) {
    AddAccount(refs, row);
  }

  // Every account gathered so far is included, payables among them, so each gets its item classes.
  std::vector<int32_t> found;
  found.reserve(refs.accounts.size());
  for (const auto& [id, account] : refs.accounts) found.push_back(id);
  for (auto& [id, classes] : db::ItemClassesOfAccounts(chart, found)) {
    std::vector<ItemClass>& into = refs.accounts[id].itemClasses;
    for (db::ItemClassRow& c : classes) {
      into.push_back(ItemClass{c.itemClassId, std::move(c.number), std::move(c.name)});
    }
  }
  return refs;
}

}  // namespace suite::voucher
