/*
 * Builds an AccountSet by reading each lookup table once from the books and reference sessions,
 * then answers lookups from in-memory indexes. Read fills vectors of rows plus maps from keys to
 * positions in those vectors, so the vectors must stay unchanged after Read for those positions
 * and the returned pointers to remain valid. Most lookups by name return nothing when two
 * candidates share the name. UserNamed and ItemClassNumbered instead return the first match.
 */
#include "suite/transfer/account_set.h"

#include <string_view>

#include "suite/db/chart.h"

namespace suite::transfer {

AccountSet AccountSet::Read(soci::session& books, soci::session& reference) {
  AccountSet set;
  set.types_ = db::AllTypes(books);
  // With a duplicate tplType the later row wins, since operator[] overwrites the earlier position.
  for (std::size_t i = 0; i < set.types_.size(); ++i) set.typeIndex_[set.types_[i].tplType] = i;
  set.accountSources_ = db::AllAccountSources(books);
  for (std::size_t i = 0; i < set.accountSources_.size(); ++i) {
    const auto& s = set.accountSources_[i];
    // emplace keeps the first row when a (type, id) pair repeats.
    set.accountSourceIndex_.emplace(std::make_pair(s.tplType, s.id), i);
  }
  set.amountSources_ = db::AllAmountSources(books);
  for (std::size_t i = 0; i < set.amountSources_.size(); ++i) {
    const auto& s = set.amountSources_[i];
    // Positions are grouped by (type, count kind), so AmountSource and AmountSourceNamed scan only
    // that group.
    set.amountSourcesOf_[{s.tplType, s.countKind}].push_back(i);
  }
  for (db::ClassBillFieldRow& f : db::AllBillFields(books)) {
    // Each field row is moved into the list kept for its (item class, bill type) pair.
    set.billFields_[{f.itemClassId, f.billType}].push_back(std::move(f.field));
  }
  set.users_ = db::AllUsers(books);

  // Both indexes store accounts_.size() taken before push_back, which is exactly the new account's
  // slot. emplace keeps the first account when an id or number repeats.
  db::ForEachAccount(reference, [&set](int32_t id, std::string_view number, std::string_view name) {
    set.accountById_.emplace(id, set.accounts_.size());
    set.accountByNumber_.emplace(std::string(number), set.accounts_.size());
    set.accounts_.push_back({id, std::string(number), std::string(name), true});
  });
  // An account with another below it (its number and a ".") is no detail account.
  for (const ChartAccount& account : set.accounts_) {
    // Each account clears only its direct parent. For 1001.01.02 the parent is 1001.01, and 1001
    // is cleared by 1001.01's own pass. A prefix that is not in the chart clears nothing.
    const std::size_t dot = account.number.rfind('.');
    if (dot == std::string::npos) continue;
    const auto parent = set.accountByNumber_.find(account.number.substr(0, dot));
    if (parent != set.accountByNumber_.end()) set.accounts_[parent->second].detail = false;
  }
  for (const db::AccountItemRow& item : db::AllAccountItems(reference)) {
    set.itemClassesOf_[item.accountId].push_back(item.itemClassId);
  }
  set.itemClasses_ = db::ItemClassesOfAccount(reference, 0);
  set.groups_ = db::VoucherGroups(reference);
  return set;
}

const db::TypeInfoRow* AccountSet::Type(int32_t tplType) const {
  const auto it = typeIndex_.find(tplType);
  return it == typeIndex_.end() ? nullptr : &types_[it->second];
}

// A countPrice of 0 offers only actual cost and 1 only planned cost; any other value offers both,
// so 2 gives {1, 2}.
std::vector<int16_t> AccountSet::Methods(const db::TypeInfoRow& type) {
  switch (type.countPrice) {
    case 0:
      return {1};
    case 1:
      return {2};
    default:
      return {1, 2};
  }
}

bool AccountSet::Offers(const db::TypeInfoRow& type, int16_t costing) {
  for (const int16_t method : Methods(type)) {
    // Any costing other than 2 counts as 1. So costing 0 is not offered by a type with countPrice
    // 1, whose methods are {2}, but is offered with countPrice 2.
    if (method == (costing == 2 ? 2 : 1)) return true;
  }
  return false;
}

// An exact lookup of the (type, id) pair, returning nullptr when that pair is absent.
const db::TypedChoiceRow* AccountSet::AccountSource(int32_t tplType, int32_t id) const {
  const auto it = accountSourceIndex_.find({tplType, id});
  return it == accountSourceIndex_.end() ? nullptr : &accountSources_[it->second];
}

const db::TypedChoiceRow* AccountSet::AccountSourceNamed(int32_t tplType,
                                                         const std::string& name) const {
  const db::TypedChoiceRow* found = nullptr;
  for (const auto& s : accountSources_) {
    if (s.tplType != tplType || s.name != name) continue;
    if (found != nullptr) return nullptr;  // a name two sources share names neither
    found = &s;
  }
  return found;
}

const db::AmountSourceRow* AccountSet::AmountSource(int32_t tplType, int32_t countKind,
                                                    int32_t id) const {
  // Looks only among the sources of the given type and count kind; the caller chooses countKind.
  const auto it = amountSourcesOf_.find({tplType, countKind});
  if (it == amountSourcesOf_.end()) return nullptr;
  for (const std::size_t i : it->second) {
    if (amountSources_[i].source.id == id) return &amountSources_[i].source;
  }
  return nullptr;
}

const db::AmountSourceRow* AccountSet::AmountSourceNamed(int32_t tplType, int32_t countKind,
                                                         const std::string& name) const {
  const auto it = amountSourcesOf_.find({tplType, countKind});
  if (it == amountSourcesOf_.end()) return nullptr;
  const db::AmountSourceRow* found = nullptr;
  for (const std::size_t i : it->second) {
    if (amountSources_[i].source.name != name) continue;
    // A second source with the same name returns nullptr, so a name resolves only when it is
    // unique within its group.
    if (found != nullptr) return nullptr;
    found = &amountSources_[i].source;
  }
  return found;
}

const ChartAccount* AccountSet::AccountById(int32_t id) const {
  const auto it = accountById_.find(id);
  return it == accountById_.end() ? nullptr : &accounts_[it->second];
}

const ChartAccount* AccountSet::AccountByNumber(const std::string& number) const {
  const auto it = accountByNumber_.find(number);
  return it == accountByNumber_.end() ? nullptr : &accounts_[it->second];
}

const std::vector<int32_t>& AccountSet::ItemClassesOf(int32_t accountId) const {
  // A static empty vector lets the returned reference stay valid for accounts that have no item
  // classes.
  static const std::vector<int32_t> kNone;
  const auto it = itemClassesOf_.find(accountId);
  return it == itemClassesOf_.end() ? kNone : it->second;
}

const db::ItemClassRow* AccountSet::ItemClass(int32_t id) const {
  // A linear scan in which the first class with the id wins.
  for (const auto& c : itemClasses_) {
    if (c.itemClassId == id) return &c;
  }
  return nullptr;
}

const db::ItemClassRow* AccountSet::ItemClassNumbered(const std::string& number) const {
  for (const auto& c : itemClasses_) {
    if (c.number == number) return &c;
  }
  return nullptr;
}

const std::vector<db::BillFieldRow>& AccountSet::BillFields(int32_t itemClassId,
                                                            int32_t billType) const {
  static const std::vector<db::BillFieldRow> kNone;
  const auto it = billFields_.find({itemClassId, billType});
  return it == billFields_.end() ? kNone : it->second;
}

const db::BillFieldRow* AccountSet::BillField(int32_t itemClassId, int32_t billType,
                                              const std::string& code) const {
  // Compares code with auditField. BillFieldNamed compares auditName instead and refuses
  // duplicates.
  for (const auto& f : BillFields(itemClassId, billType)) {
    if (f.auditField == code) return &f;
  }
  return nullptr;
}

const db::BillFieldRow* AccountSet::BillFieldNamed(int32_t itemClassId, int32_t billType,
                                                   const std::string& name) const {
  const db::BillFieldRow* found = nullptr;
  for (const auto& f : BillFields(itemClassId, billType)) {
    if (f.auditName != name) continue;
    if (found != nullptr) return nullptr;
    found = &f;
  }
  return found;
}

std::optional<std::string> AccountSet::GroupName(int32_t groupId) const {
  for (const auto& g : groups_) {
    if (g.groupId == groupId) return g.name;
  }
  return std::nullopt;
}

std::optional<int32_t> AccountSet::GroupNamed(const std::string& name) const {
  std::optional<int32_t> found;
  for (const auto& g : groups_) {
    if (g.name != name) continue;
    // A second group with the same name returns nullopt.
    if (found) return std::nullopt;
    found = g.groupId;
  }
  return found;
}

std::optional<std::string> AccountSet::UserName(int32_t userId) const {
  for (const auto& u : users_) {
    if (u.id == userId) return u.name;
  }
  return std::nullopt;
}

std::optional<int32_t> AccountSet::UserNamed(const std::string& name) const {
  // Unlike GroupNamed, this returns the first user with the name even if other users share it.
  for (const auto& u : users_) {
    if (u.name == name) return u.id;
  }
  return std::nullopt;
}

}  // namespace suite::transfer
