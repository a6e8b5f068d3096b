/*
 * Builds a demo template database scaled up to the counts of a ScaledShape: the demo company is
 * written first, then a Generator adds types, accounts, templates, cost charges and bills, all
 * inside the one transaction that creates the database. Rows already present are counted and
 * subtracted, so each table is topped up to its target rather than grown by it. Run's order
 * matters: bill fields and item classes are read before templates map their items, generated leaf
 * accounts exist before the accounts with items are read, and that list feeds both templates and
 * charge correspondence. Charges come before bills, which draw on the mapped charges. Each insert
 * is prepared once with soci::use bound to variables that are changed before every execute(true).
 * Names, dates and amounts are derived from loop counters, with no randomness.
 */
#include "suite/demo/scaled_demo.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/variant.h"
#include "suite/db/bills.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_bills.h"
#include "suite/demo/demo_data.h"

namespace suite {
namespace {

// Templates per type fall off as rank^-kSkew: at scale 10 the largest of the
// 1,985 generated types holds about 1,122, the 49th about 100, the last 10.
constexpr double kSkew = 0.6225;
// Generated types are numbered from here, clear of the demo's own.
constexpr int32_t kFirstType = 20001;
// Types per group in the grouped type list (voucher kind 2).
constexpr int32_t kTypesPerGroup = 20;
// The account tree: level-1 accounts, children per account on levels 2 and
// 3; the rest are leaves (level 4) spread over the level-3 accounts.
constexpr int32_t kTopAccounts = 50;
// Both levels 2 and 3 use this count, so 50 top accounts give 400 level-2 and 3,200 level-3
// accounts before any leaf is added.
constexpr int32_t kChildrenPerAccount = 8;
// The cost-charge tree likewise: 50 level-1 charges with 10 children each.
constexpr int32_t kTopCharges = 50;
// 50 top charges with 10 children each make 500 level-2 charges; any further charges become
// level-3 leaves under them.
constexpr int32_t kChildrenPerCharge = 10;

// Fifteen names: generated type i takes name i mod 15 and its 1-based number, so type index 15
// reuses the first name with suffix "-0016".
const char* const kTypeNames[] = {"合同登记",     "合同变更",   "补充合同", "付款申请",
                                  "预付款申请",   "质保金付款", "结算调整", "竣工结算",
                                  "目标成本预算", "预算调整",   "动态成本", "无合同费用",
                                  "科目拆分",     "进度款申请", "签证变更"};
// A group's name is chosen by its group number mod 5 and carries that number plus one, so groups 0
// and 5 share a name but differ in suffix.
const char* const kGroupNames[] = {"合同", "付款申请", "结算", "预算", "其他"};
const char* const kVariants[] = {"标准", "按项目", "暂估"};
const char* const kTopAccountNames[] = {"开发成本",   "开发间接费用", "应付账款", "预付账款",
                                        "其他应付款", "管理费用",     "销售费用", "财务费用",
                                        "工程物资",   "在建工程"};
const char* const kProjects[] = {"阳光花园", "滨江国际", "翠湖天地", "锦绣华庭",
                                 "星河湾",   "御景园",   "世纪城",   "丽水苑"};
const char* const kCostItems[] = {"土地费用",       "前期工程费", "建筑安装工程费", "基础设施费",
                                  "公共配套设施费", "开发间接费", "营销设施费",     "工程管理费"};
const char* const kLeafNames[] = {"土建工程", "安装工程", "装饰装修", "园林景观",
                                  "中建三局", "中铁建工", "华润建材", "远大幕墙"};

// Item classes of the demo's chart (see demo_data.cpp), and the sets of them
// the generated leaf accounts carry in turn.
enum ItemClass : int32_t {
  kCustomer = 1,
  kDepartment = 2,
  kEmployee = 3,
  kSupplier = 4,
  kProject = 5,
  kContract = 6
};
// Leaves take these sets in turn by leaf index: leaf 0 gets only a project, leaf 1 a supplier then
// a project, and leaf 5 starts the cycle again. The static local is built on first call and shared
// afterwards.
const std::vector<std::vector<int32_t>>& LeafItemSets() {
  static const std::vector<std::vector<int32_t>> sets = {{kProject},
                                                         {kSupplier, kProject},
                                                         {kContract},
                                                         {kDepartment, kEmployee},
                                                         {kProject, kContract}};
  return sets;
}

// Wraps any counter onto a fixed array by its compile-time length, so the name lists can be
// indexed by unbounded loop counters.
template <typename T, std::size_t N>
const T& Cycle(const T (&items)[N], std::size_t i) {
  return items[i % N];
}

// Reads one integer from a single-row query such as COUNT(*); starts from 0.
int32_t Count(soci::session& sql, const std::string& query) {
  int32_t n = 0;
  sql << query, soci::into(n);
  return n;
}

// A step through 0..n-1 that visits every index once and spreads
// neighbours apart: the big types do not all stand at the top of the tree.
int32_t SpreadingStep(int32_t n) {
  // Tries odd steps upward from 7919 until one is coprime with n; then i*step mod n hits each
  // index once for i in 0..n-1. For n = 1,985 the first step already qualifies, and i = 1 maps to
  // 7919 mod 1985 = 1964.
  for (int32_t step = 7919;; step += 2) {
    if (std::gcd(step, n) == 1) return step;
  }
}

// Templates per rank: `total` shared as rank^-kSkew, each at least 1.
std::vector<int32_t> SkewedCounts(int32_t ranks, int32_t total) {
  std::vector<int32_t> counts(static_cast<std::size_t>(ranks), 0);
  // No ranks gives an empty vector; nothing to share gives all zeros.
  if (ranks == 0 || total <= 0) return counts;
  double sum = 0;
  for (int32_t r = 1; r <= ranks; ++r) sum += std::pow(r, -kSkew);
  // The size of rank 1 chosen so that the unrounded shares add up exactly to total.
  const double largest = total / sum;
  int32_t given = 0;
  for (int32_t r = 1; r <= ranks; ++r) {
    const auto n = static_cast<int32_t>(std::lround(largest * std::pow(r, -kSkew)));
    // Each rank gets at least one, which can push the sum above total when the tail rounds to
    // zero.
    counts[static_cast<std::size_t>(r - 1)] = std::max(1, n);
    given += counts[static_cast<std::size_t>(r - 1)];
  }
  // What rounding left over (or took too much) is spread one by one over the
  // ranks after the first, so that the largest stays as the curve has it.
  for (int32_t r = 1; given != total && ranks > 1; r = r % (ranks - 1) + 1) {
    int32_t& n = counts[static_cast<std::size_t>(r)];
    if (given < total) {
      ++n;
      ++given;
    } else if (n > 1) {
      --n;
      --given;
    }
  }
  return counts;
}

// An account that carries accounting items, with its item classes in position order.
struct Account {
  int32_t id = 0;
  std::string number;
  std::vector<int32_t> itemClasses;
};

// One generated type as AddTemplates needs it; templates is the number of templates to make for
// it, taken from its rank's share.
struct TypeRecord {
  int32_t id = 0;
  std::string name;
  int32_t countPrice = 0;  // 0 actual cost only, 1 planned cost only, 2 both
  int32_t billType = 0;
  int32_t templates = 0;
};

// Adds the generated part of a scaled demo to a database that holds the
// demo, inside the caller's transaction. Every insert is one statement
// prepared once.
class Generator {
 public:
  // The session must outlive the generator; the shape is held by value.
  Generator(soci::session& sql, const ScaledShape& shape) : sql_(sql), shape_(shape) {}

  void Run() {
    ReadBillFields();
    AddTypes();
    AddAccounts();
    ReadAccountsWithItems();
    AddTemplates();
    AddCharges();
    AddBills();
  }

 private:
  // The first bill field each item class offers on each bill type.
  void ReadBillFields() {
    // Ordered by position, so the first row seen for each (item class, bill type) is the field at
    // the lowest position.
    int32_t itemClass = 0, billType = 0, isEntry = 0;
    std::string field;
    soci::statement st =
        (sql_.prepare << "SELECT fitemclassid, fbilltype, fauditfield, fisentry FROM xr_billfield"
                         " ORDER BY fitemclassid, fbilltype, fposition",
         soci::into(itemClass), soci::into(billType), soci::into(field), soci::into(isEntry));
    st.execute();
    // emplace does not replace an existing key, so only the first field per pair is kept.
    while (st.fetch())
      firstField_.emplace(std::make_pair(itemClass, billType),
                          db::AduitRow{"", "", "", field, static_cast<double>(isEntry)});
    std::string number, name;
    soci::statement classes =
        (sql_.prepare << "SELECT fitemclassid, fnumber, fname FROM xr_itemclass",
         soci::into(itemClass), soci::into(number), soci::into(name));
    classes.execute();
    while (classes.fetch()) itemClasses_[itemClass] = {number, name};
  }

  void AddTypes() {
    const int32_t existing = Count(sql_, "SELECT COUNT(*) FROM xr_tpltype");
    // Only the types beyond those already in the database are generated, and only the templates
    // beyond those existing are shared among them.
    const int32_t generated = std::max(0, shape_.types - existing);
    const int32_t existingTemplates = Count(sql_, "SELECT COUNT(*) FROM xr_template");
    const std::vector<int32_t> counts =
        SkewedCounts(generated, std::max(0, shape_.templates - existingTemplates));

    TypeRecord t;
    std::string group;
    int32_t kind = 0, position = 0;
    // soci::use binds these variables, so each statement inserts whatever t, kind, position and
    // the source fields hold when execute(true) is called.
    soci::statement type =
        (sql_.prepare
             << "INSERT INTO xr_tpltype (ftpltype, fname, fcountprice) VALUES (:t, :n, :c)",
         soci::use(t.id), soci::use(t.name), soci::use(t.countPrice));
    soci::statement listed =
        (sql_.prepare << "INSERT INTO xr_tpltypelist (fvouchertype, fposition, ftpltype,"
                         " fgroupname) VALUES (:k, :p, :t, :g)",
         soci::use(kind), soci::use(position), soci::use(t.id), soci::use(group));
    int32_t sourceId = 0, sourcePosition = 0, countKind = 0, sample = 0;
    std::string sourceName;
    soci::statement accountSource =
        (sql_.prepare << "INSERT INTO xr_accountsource (ftpltype, fposition, fid, fname)"
                         " VALUES (:t, :p, :i, :n)",
         soci::use(t.id), soci::use(sourcePosition), soci::use(sourceId), soci::use(sourceName));
    soci::statement amountSource =
        (sql_.prepare << "INSERT INTO xr_amountsource (ftpltype, fcountkind, fposition, fid,"
                         " fname, fbilltype, fsampleamount) VALUES (:t, :k, :p, :i, :n, :b, :s)",
         soci::use(t.id), soci::use(countKind), soci::use(sourcePosition), soci::use(sourceId),
         soci::use(sourceName), soci::use(t.billType), soci::use(sample));
    soci::statement note =
        (sql_.prepare << "INSERT INTO XR_VoucherTNote (finterid, FCaption) VALUES (:t, :c)",
         soci::use(t.id), soci::use(sourceName));

    std::map<int32_t, int32_t> lastPosition;  // per voucher kind
    for (const int32_t k : {0, 1, 2}) {
      int32_t n = 0;
      soci::indicator ind = soci::i_ok;
      sql_ << "SELECT MAX(fposition) FROM xr_tpltypelist WHERE fvouchertype = :k", soci::use(k),
          soci::into(n, ind);
      // MAX over an empty list is NULL, so numbering then starts at 1.
      lastPosition[k] = ind == soci::i_ok ? n : 0;
    }

    // With no types to generate the step is never used; 1 only avoids searching for a coprime step
    // of zero.
    const int32_t step = generated > 0 ? SpreadingStep(generated) : 1;
    for (int32_t i = 0; i < generated; ++i) {
      const auto index = static_cast<std::size_t>(i);
      // The product is taken in 64 bits since i times a step near 8,000 can exceed int32 for large
      // type counts; the result is a 1-based rank into counts.
      const int32_t rank = static_cast<int32_t>((static_cast<int64_t>(i) * step) % generated) + 1;
      t.id = kFirstType + i;
      t.name = fmt::format("{}-{:04d}", Cycle(kTypeNames, index), i + 1);
      // Every fifth rank uses both methods; of the rest, ranks 3, 10, 17... use method 2 only; all
      // others method 1. Rank 10 gives 2, rank 3 gives 1, rank 1 gives 0.
      t.countPrice = rank % 5 == 0 ? 2 : (rank % 7 == 3 ? 1 : 0);
      // Bill types cycle 1 to 7 by generation order, independent of rank.
      t.billType = i % 7 + 1;
      t.templates = counts[static_cast<std::size_t>(rank - 1)];
      type.execute(true);
      // Twenty consecutive types share a group name.
      const int32_t groupNumber = i / kTypesPerGroup;
      group = fmt::format("{}{:03d}", Cycle(kGroupNames, static_cast<std::size_t>(groupNumber)),
                          groupNumber + 1);
      // Each type is appended at the end of all three voucher-kind lists, with the same group name
      // in each.
      for (const int32_t k : {0, 1, 2}) {
        kind = k;
        position = ++lastPosition[k];
        listed.execute(true);
      }
      const char* const accountSources[] = {"成本科目对应科目", "指定科目", "供应商往来科目",
                                            "付款银行科目"};
      // Four account sources per type, positions and ids 1 to 4.
      for (int32_t s = 1; s <= 4; ++s) {
        sourcePosition = s;
        sourceId = s;
        sourceName = accountSources[s - 1];
        accountSource.execute(true);
      }
      struct Amount {
        int32_t kind, id;
        const char* name;
        int32_t sample;
      };
      const Amount amounts[] = {{0, 1, "单据金额", 100},
                                {0, 2, "不含税金额", 100},
                                {0, 3, "税额", 17},
                                {1, 11, "计划成本金额", 100},
                                {1, 12, "目标成本差额", 100}};
      // Positions are numbered separately per count kind: a type with both methods gets kind-0
      // positions 1 to 3 and kind-1 positions 1 and 2.
      int32_t placed[2] = {0, 0};
      for (const Amount& a : amounts) {
        // Kind-0 amounts go to types using method 1 (countPrice 0 or 2), kind-1 amounts to types
        // using method 2 (countPrice 1 or 2).
        if (!HasMethod(t, a.kind + 1)) continue;
        countKind = a.kind;
        sourcePosition = ++placed[a.kind];
        sourceId = a.id;
        sourceName = a.name;
        sample = a.sample;
        amountSource.execute(true);
      }
      // The note statement is bound to sourceName, so each caption is set there before its insert.
      for (const char* unit : {"单据编号", "单据日期", "工程项目", "经办人"}) {
        sourceName = unit;
        note.execute(true);
      }
      // Stored after the inserts, carrying the template count AddTemplates reads.
      types_.push_back(t);
    }
  }

  // True when the type's countPrice covers method (1 or 2): countPrice 2 covers both, otherwise
  // countPrice must equal method minus one.
  static bool HasMethod(const TypeRecord& t, int method) {
    return t.countPrice == 2 || t.countPrice == method - 1;
  }

  void AddAccounts() {
    const int32_t existing = Count(sql_, "SELECT COUNT(*) FROM xr_account");
    int32_t left = std::max(0, shape_.accounts - existing);
    int32_t id = 0;
    {
      soci::indicator ind = soci::i_ok;
      sql_ << "SELECT MAX(faccid) FROM xr_account", soci::into(id, ind);
      // An empty table gives NULL, so generated ids then start at 1001.
      if (ind != soci::i_ok) id = 1000;
    }
    std::string number, name;
    soci::statement account =
        (sql_.prepare << "INSERT INTO xr_account (faccid, fnumber, fname) VALUES (:i, :no, :n)",
         soci::use(id), soci::use(number), soci::use(name));
    int32_t position = 0, itemClass = 0;
    soci::statement item =
        (sql_.prepare << "INSERT INTO xr_accountitem (faccid, fposition, fitemclassid)"
                         " VALUES (:a, :p, :c)",
         soci::use(id), soci::use(position), soci::use(itemClass));
    // The id is raised before the insert, so the first new account gets MAX(faccid)+1; the item
    // statement binds the same id, so items written after add belong to that account. Each call
    // uses up one of the accounts still owed.
    const auto add = [&](std::string n, std::string caption) {
      ++id;
      number = std::move(n);
      name = std::move(caption);
      account.execute(true);
      --left;
    };

    // Level 1 to 3: a full tree; level 4: the leaves, spread over level 3.
    std::vector<std::string> level1, level2, level3;
    // Top accounts are numbered 8001 upward; each of the ten names appears with suffixes 1 to 5
    // across 50 accounts.
    for (int32_t i = 0; i < kTopAccounts && left > 0; ++i) {
      const auto index = static_cast<std::size_t>(i);
      add(std::to_string(8001 + i),
          fmt::format("{}{}", Cycle(kTopAccountNames, index), i / 10 + 1));
      level1.push_back(number);
    }
    // Children are added child-number first: every parent gets its .01 before any gets .02, so a
    // short count spreads evenly over the level above.
    for (int32_t c = 0; c < kChildrenPerAccount; ++c) {
      for (std::size_t p = 0; p < level1.size() && left > 0; ++p) {
        add(fmt::format("{}.{:02d}", level1[p], c + 1),
            fmt::format("{}{}期", Cycle(kProjects, p + static_cast<std::size_t>(c)), c + 1));
        level2.push_back(number);
      }
    }
    for (int32_t c = 0; c < kChildrenPerAccount; ++c) {
      for (std::size_t p = 0; p < level2.size() && left > 0; ++p) {
        add(fmt::format("{}.{:02d}", level2[p], c + 1),
            Cycle(kCostItems, static_cast<std::size_t>(c)));
        level3.push_back(number);
      }
    }
    const std::vector<std::string>& parents = !level3.empty() ? level3 : level2;
    // Leaves go round-robin over the level-3 accounts: with 3,200 parents, leaf 3,200 becomes
    // child 002 of the first parent, numbered with three digits.
    for (int32_t k = 0; left > 0 && !parents.empty(); ++k) {
      const auto index = static_cast<std::size_t>(k);
      const std::size_t parent = index % parents.size();
      const std::size_t child = index / parents.size() + 1;
      add(fmt::format("{}.{:03d}", parents[parent], child),
          fmt::format("{}{}号", Cycle(kLeafNames, index), child));
      // Only leaves get accounting items, at positions starting from 1.
      const auto& classes = LeafItemSets()[index % LeafItemSets().size()];
      for (std::size_t c = 0; c < classes.size(); ++c) {
        position = static_cast<int32_t>(c) + 1;
        itemClass = classes[c];
        item.execute(true);
      }
    }
  }

  // Every account that carries accounting items, generated or the demo's:
  // the accounts the generated templates use.
  void ReadAccountsWithItems() {
    int32_t id = 0, itemClass = 0;
    std::string number;
    soci::statement st =
        (sql_.prepare << "SELECT a.faccid, a.fnumber, i.fitemclassid FROM xr_account a"
                         " JOIN xr_accountitem i ON i.faccid = a.faccid"
                         " ORDER BY a.faccid, i.fposition",
         soci::into(id), soci::into(number), soci::into(itemClass));
    st.execute();
    while (st.fetch()) {
      // Rows arrive grouped by account id, so a new Account starts whenever the id changes.
      // Accounts without items do not appear in the inner join.
      if (withItems_.empty() || withItems_.back().id != id) withItems_.push_back({id, number, {}});
      withItems_.back().itemClasses.push_back(itemClass);
    }
  }

  void AddTemplates() {
    // With no account carrying items no template is made and the template key is left as it was.
    if (withItems_.empty()) return;
    int32_t interId = 0;
    {
      soci::indicator ind = soci::i_ok;
      sql_ << "SELECT MAX(finterid) FROM xr_template", soci::into(interId, ind);
      // An empty template table gives NULL, so the first template id becomes 1.
      if (ind != soci::i_ok) interId = 0;
    }
    std::string billNo, name, date;
    int32_t tplType = 0, countPrice = 0, groupId = 1, isDefault = 0, isSystem = 0, biller = 0;
    soci::statement tpl =
        (sql_.prepare << "INSERT INTO xr_template (finterid, fbillno, fname, ftpltype,"
                         " fcountprice, fgroupid, fisdefault, fissystem, fdate, fbillerid)"
                         " VALUES (:id, :no, :name, :type, :cp, :grp, :def, :sys, :date, :b)",
         soci::use(interId), soci::use(billNo), soci::use(name), soci::use(tplType),
         soci::use(countPrice), soci::use(groupId), soci::use(isDefault), soci::use(isSystem),
         soci::use(date), soci::use(biller));
    int32_t position = 0, entryId = 0, source = 2, accId = 0, dc = 0, amount = 0, billType = 0,
            merge = 0;
    std::string accNumber, note, reference;
    soci::statement entry =
        (sql_.prepare << "INSERT INTO xr_templateentry (finterid, fposition, fentryid,"
                         " faccproperty, faccid, faccnumber, faccdc, famountfrom, fbilltype, fnote,"
                         " freferenceacct, fismergeentry) VALUES (:id, :pos, :entry, :prop, :acc,"
                         " :num, :dc, :amount, :bill, :note, :ref, :merge)",
         soci::use(interId), soci::use(position), soci::use(entryId), soci::use(source),
         soci::use(accId), soci::use(accNumber), soci::use(dc), soci::use(amount),
         soci::use(billType), soci::use(note), soci::use(reference), soci::use(merge));
    int32_t itemPosition = 0;
    db::AduitRow row;
    soci::statement aduit =
        (sql_.prepare << "INSERT INTO xr_templateaduit (finterid, fentryposition, fposition,"
                         " fnumber, fname, fitemclassid, ffieldname, fisentry)"
                         " VALUES (:id, :entry, :pos, :num, :name, :cls, :field, :isentry)",
         soci::use(interId), soci::use(position), soci::use(itemPosition), soci::use(row.number),
         soci::use(row.name), soci::use(row.itemClassId), soci::use(row.fieldName),
         soci::use(row.isEntry));

    const platform::Date firstDay = platform::Date::FromParts(2021, 1, 4);
    int64_t made = 0;
    for (const TypeRecord& t : types_) {
      int32_t numberIn[2] = {0, 0};  // per costing method
      for (int32_t j = 0; j < t.templates; ++j, ++made) {
        // A both-methods type alternates methods 1 and 2 template by template; otherwise the
        // method is countPrice+1.
        const int method = t.countPrice == 2 ? j % 2 + 1 : t.countPrice + 1;
        const int32_t n = ++numberIn[method - 1];
        ++interId;
        // Numbers run per method within a type: type 20001 with both methods gives G20001-1-0001,
        // then G20001-2-0001, and each of these first ones is marked default.
        billNo = fmt::format("G{}-{}-{:04d}", t.id, method, n);
        name = fmt::format("{}({}{})", t.name, Cycle(kVariants, static_cast<std::size_t>(n)), n);
        tplType = t.id;
        countPrice = method;
        // made counts templates over all types, so every fourth template overall (made 1, 5, 9...)
        // goes to group 3.
        groupId = made % 4 == 1 ? 3 : 1;
        isDefault = n == 1 ? 1 : 0;
        // A day offset repeating every 1,400 templates, plus an hour from 8 to 17 and a minute
        // from 0 to 59. For made = 25: 25 days after firstDay, at 13:25.
        date = db::DateToText(platform::Date{firstDay.serial + static_cast<double>(made % 1400) +
                                             (8 + made % 10) / 24.0 + (made % 60) / 1440.0});
        // One template in three is credited to the accountant, the rest to the admin.
        biller = made % 3 == 1 ? demo::kAccountant : demo::kAdmin;
        tpl.execute(true);
        // Debit an account of the project's costs, credit a payable: both
        // carry accounting items, mapped to the bill's fields.
        for (int32_t e = 0; e < 2; ++e) {
          // The two entries of template made take accounts 2*made and 2*made+1 of the list,
          // wrapping, so consecutive templates walk through every account with items.
          const Account& account = withItems_[static_cast<std::size_t>(
              (made * 2 + e) % static_cast<int64_t>(withItems_.size()))];
          position = e;
          entryId = e;
          accId = account.id;
          accNumber = account.number;
          dc = e == 0 ? 1 : 0;
          // Amount sources 1 and 11 are the first amounts of count kinds 0 and 1 written in
          // AddTypes.
          amount = method == 1 ? 1 : 11;
          billType = t.billType;
          note = e == 0 ? t.name + "单据编号" : "";
          // Every fifth template of a method merges its entries.
          merge = n % 5 == 0 ? 1 : 0;
          entry.execute(true);
          for (std::size_t k = 0; k < account.itemClasses.size(); ++k) {
            const int32_t cls = account.itemClasses[k];
            // Item rows are positioned from 0 within their entry, and fentryposition is the
            // entry's position e.
            itemPosition = static_cast<int32_t>(k);
            row = Mapping(cls, t.billType);
            aduit.execute(true);
          }
        }
      }
    }
    const int32_t next = interId + 1;
    // Moves the template key past the ids used here, so templates created later do not collide
    // with them.
    sql_ << "UPDATE xr_key SET fnext = :n WHERE fname = 'template'", soci::use(next);
  }

  // What the mapping dialog would show for an item class on a bill type: its
  // first field, or "#####" when the bill has none.
  db::AduitRow Mapping(int32_t itemClass, int32_t billType) const {
    // Starts from a default AduitRow: an item class unknown to xr_itemclass keeps the default
    // number and name, and a missing field keeps the default isEntry.
    db::AduitRow row;
    const auto cls = itemClasses_.find(itemClass);
    if (cls != itemClasses_.end()) {
      row.number = cls->second.first;
      row.name = cls->second.second;
    }
    // The item class id is stored as text.
    row.itemClassId = std::to_string(itemClass);
    const auto field = firstField_.find({itemClass, billType});
    if (field == firstField_.end()) {
      row.fieldName = "#####";
    } else {
      row.fieldName = field->second.fieldName;
      row.isEntry = field->second.isEntry;
    }
    return row;
  }

  void AddCharges() {
    // As with accounts, the counts already present are subtracted from the shape's targets.
    const int32_t existing = Count(sql_, "SELECT COUNT(*) FROM xr_costcharge");
    const int32_t existingMapped = Count(sql_, "SELECT COUNT(*) FROM xr_chargecorrespond");
    int32_t left = std::max(0, shape_.charges - existing);
    int32_t toMap = std::max(0, shape_.mappedCharges - existingMapped);
    std::string code, name, account, description;
    soci::statement charge =
        (sql_.prepare << "INSERT INTO xr_costcharge (fchargecode, fchargename) VALUES (:c, :n)",
         soci::use(code), soci::use(name));
    soci::statement correspond =
        (sql_.prepare << "INSERT INTO xr_chargecorrespond (fcostchargecode, fchargecode,"
                         " fdescription) VALUES (:c, :a, :d)",
         soci::use(code), soci::use(account), soci::use(description));
    int32_t made = 0;
    const auto add = [&](std::string c, std::string caption) {
      code = std::move(c);
      name = std::move(caption);
      charge.execute(true);
      --left;
      // Every other charge is mapped, until half of them are.
      if (made++ % 2 == 0 && toMap > 0 && !withItems_.empty()) {
        // The charge is mapped to the number, not the id, of the account with items at index made
        // (already raised), wrapping.
        account = withItems_[static_cast<std::size_t>(made) % withItems_.size()].number;
        // Only every fifth mapped charge (made 1, 11, 21...) gets a description.
        description = made % 10 == 1 ? "按项目归集" : "";
        correspond.execute(true);
        --toMap;
      }
    };
    std::vector<std::string> level1, level2;
    for (int32_t i = 0; i < kTopCharges && left > 0; ++i) {
      // Top charge codes run from 10 upward; level 2 appends .01 and so on, child-number first as
      // with accounts.
      add(std::to_string(10 + i), Cycle(kCostItems, static_cast<std::size_t>(i)));
      level1.push_back(code);
    }
    for (int32_t c = 0; c < kChildrenPerCharge; ++c) {
      for (std::size_t p = 0; p < level1.size() && left > 0; ++p) {
        add(fmt::format("{}.{:02d}", level1[p], c + 1),
            Cycle(kLeafNames, p + static_cast<std::size_t>(c)));
        level2.push_back(code);
      }
    }
    // The remaining charges go round-robin over level 2 with three-digit child numbers, e.g.
    // 10.01.001.
    for (int32_t k = 0; left > 0 && !level2.empty(); ++k) {
      const auto index = static_cast<std::size_t>(k);
      const std::size_t child = index / level2.size() + 1;
      add(fmt::format("{}.{:03d}", level2[index % level2.size()], child),
          fmt::format("{}{}", Cycle(kProjects, index), child));
    }
  }

  // Sample bills up to the shape's count, shared evenly by the bill types:
  // contracts (each an item of its own, which the other bills point at),
  // their payments, changes and settlements, budgets, expenses, allocations.
  // Each holds what the templates of its bill type read.
  void AddBills() {
    // Does nothing when no bill type has a shape or no bills are asked for.
    const std::map<int32_t, demo::BillShape> shapes = demo::ReadBillShapes(sql_);
    if (shapes.empty() || shape_.bills <= 0) return;
    const auto items = [this](int32_t itemClass) {
      std::vector<demo::ItemRef> refs;
      demo::ItemRef ref;
      soci::statement st =
          (sql_.prepare << "SELECT fitemid, fnumber, fname FROM xr_item"
                           " WHERE fitemclassid = :c ORDER BY fitemid",
           soci::use(itemClass), soci::into(ref.id), soci::into(ref.number), soci::into(ref.name));
      st.execute();
      while (st.fetch()) refs.push_back(ref);
      return refs;
    };
    const std::vector<demo::ItemRef> departments = items(kDepartment);
    const std::vector<demo::ItemRef> employees = items(kEmployee);
    const std::vector<demo::ItemRef> suppliers = items(kSupplier);
    const std::vector<demo::ItemRef> projects = items(kProject);
    // Every bill needs a project, supplier, department and employee; without any one of them no
    // bills are added.
    if (departments.empty() || employees.empty() || suppliers.empty() || projects.empty()) return;
    // The inner join keeps only charges that have a correspondence, so bills name only mapped
    // charges.
    std::vector<std::pair<std::string, std::string>> charges;  // code, name: the mapped ones
    {
      std::string code, name;
      soci::statement st =
          (sql_.prepare << "SELECT c.fchargecode, c.fchargename FROM xr_costcharge c"
                           " JOIN xr_chargecorrespond r ON r.fcostchargecode = c.fchargecode"
                           " ORDER BY c.fchargecode",
           soci::into(code), soci::into(name));
      st.execute();
      while (st.fetch()) charges.emplace_back(code, name);
    }
    const char* const banks[] = {"1002.01.01", "1002.01.02", "1002.02.01",
                                 "1002.02.02", "1002.03.01", "1002.03.02"};
    const char* const paymentKinds[] = {"进度款", "预付款", "结算款", "质保金"};

    db::BillWriter writer(sql_);
    // Called before the loop, so only bills that existed beforehand are topped up.
    TopUpAmounts(shapes, writer);
    const auto types = static_cast<int32_t>(shapes.size());
    int32_t typeIndex = 0;
    const platform::Date firstDay = platform::Date::FromParts(2021, 1, 4);
    std::vector<demo::ItemRef> contracts;
    std::vector<demo::SampleBill> contractBills;
    int64_t made = 0;
    for (const auto& [billType, billShape] : shapes) {
      int32_t existing = 0;
      sql_ << "SELECT COUNT(*) FROM xr_bill WHERE fbilltype = :t", soci::use(billType),
          soci::into(existing);
      // Bills are shared by bill type in ascending order, the remainder going to the first types:
      // 10,000 over 7 types gives 1,429 to the first four and 1,428 to the rest.
      const int32_t target = shape_.bills / types + (typeIndex++ < shape_.bills % types ? 1 : 0);
      // Bills already of this type count toward the target; when they reach it none are added.
      // Numbers start from 1 regardless.
      for (int32_t k = 0; k < target - existing; ++k, ++made) {
        // Picks list entries round-robin by the bill's index within its type.
        const auto at = [k](std::size_t n) { return static_cast<std::size_t>(k) % n; };
        demo::SampleBill b;
        b.billType = billType;
        b.number = fmt::format("G{}-{:06d}", billType, k + 1);
        b.date = platform::Date{firstDay.serial + static_cast<double>(made % 1400)};
        // Amounts to the cent, of every size a company's bills have.
        b.money.gross = 100000 + (made * 7919 % 100000) * 1373 + made % 100;
        // Deduction (5%), other deduction (2%) and adjustment (2.5%) are truncated integer shares
        // of the gross, each on a different cycle of k.
        b.money.deduction = k % 4 == 2 ? b.money.gross / 20 : 0;
        b.money.otherDeduction = k % 4 == 1 ? b.money.gross / 50 : 0;
        b.money.paidPercent = 60;
        b.money.adjustment = k % 3 == 1 ? b.money.gross / 40 : 0;
        if (!charges.empty()) {
          std::tie(b.chargeCode, b.chargeName) = charges[at(charges.size())];
        }
        b.project = projects[at(projects.size())];
        b.supplier = suppliers[at(suppliers.size())];
        b.department = departments[at(departments.size())];
        b.employee = employees[at(employees.size())];
        b.paymentKind = paymentKinds[at(std::size(paymentKinds))];
        b.budgetVersion = fmt::format("{}年度V1", 2021 + made % 4);
        b.feeNote = "开发间接费用";
        b.period = platform::FormatDate(b.date, "yyyy年mm月");
        // Each type-1 bill creates its own contract item, numbered as the bill. The map is
        // ascending, so type 1 bills exist before the other types look for contracts.
        if (billType == 1) {
          const std::string name = fmt::format("{}施工合同{}", b.project.name, k + 1);
          b.contract = demo::ItemRef{writer.Item(kContract, b.number, name), b.number, name};
          b.contractKind = "施工合同";
          contracts.push_back(b.contract);
        } else if (!contracts.empty() && billType != 4 && billType != 6 && billType != 7) {
          b.contract = contracts[at(contracts.size())];
          b.contractKind = "施工合同";
        }
        // Only types 2 and 6 name a paying bank account.
        if (billType == 2 || billType == 6) b.payAccount = banks[at(std::size(banks))];
        b.payee = b.supplier;
        writer.Bill(demo::BillOf(b, billShape));
      }
    }
  }

  // The demo's own bills get the amounts the generated types' sources name
  // ("单据金额" ...), derived from their own amount as a new bill's are.
  void TopUpAmounts(const std::map<int32_t, demo::BillShape>& shapes, db::BillWriter& writer) {
    // For each existing bill of a shaped type, writes every amount its shape names that the bill
    // does not yet hold, so a second run adds nothing.
    std::map<int32_t, std::pair<int32_t, long long>> bills;  // id -> type, amount
    std::set<std::pair<int32_t, std::string>> held;          // id, amount name
    {
      int32_t id = 0, type = 0;
      long long amount = 0;
      soci::statement st = (sql_.prepare << "SELECT fbillid, fbilltype, famount FROM xr_bill",
                            soci::into(id), soci::into(type), soci::into(amount));
      st.execute();
      while (st.fetch()) bills[id] = {type, amount};
      std::string name;
      soci::statement names = (sql_.prepare << "SELECT fbillid, fname FROM xr_billamount",
                               soci::into(id), soci::into(name));
      names.execute();
      while (names.fetch()) held.emplace(id, name);
    }
    for (const auto& [id, bill] : bills) {
      const auto shape = shapes.find(bill.first);
      if (shape == shapes.end()) continue;
      demo::BillMoney money;
      // The stored amount is in units of 1/kScale; dividing by kScale/100 gives cents, the unit
      // BillMoney.gross uses. Only gross is set.
      money.gross = bill.second / (platform::Currency::kScale / 100);
      for (const std::string& name : shape->second.amounts) {
        if (held.count({id, name}) == 0) writer.Amount(id, name, demo::AmountNamed(name, money));
      }
    }
  }

  soci::session& sql_;
  const ScaledShape shape_;
  // First field per (item class, bill type), filled by ReadBillFields and read by Mapping.
  std::map<std::pair<int32_t, int32_t>, db::AduitRow> firstField_;      // (item class, bill type)
  std::map<int32_t, std::pair<std::string, std::string>> itemClasses_;  // number, name
  // The generated types in creation order, with their template counts.
  std::vector<TypeRecord> types_;
  // Accounts with items in id order, shared by templates and charge correspondence.
  std::vector<Account> withItems_;
};

}  // namespace

ScaledShape ShapeForScale(int scale) {
  // The scale is checked before anything is created; outside the range a bad-argument error is
  // raised.
  if (scale < kMinScale || scale > kMaxScale) {
    platform::Raise(err::kBadArgument, fmt::format("放大倍数应在 {} 到 {} 之间, 实为 {}", kMinScale,
                                                   kMaxScale, scale));
  }
  // Every count grows linearly with the scale.
  return ScaledShape{200 * scale,  5000 * scale, 10000 * scale,
                     1000 * scale, 500 * scale,  1000 * scale};
}

void CreateScaledDemoDatabase(const std::string& path, int scale) {
  const ScaledShape shape = ShapeForScale(scale);
  // Scale 1 is the plain demo: nothing is generated.
  if (scale == 1) {
    CreateDemoDatabase(path);
    return;
  }
  CreateScaledDemoDatabase(path, shape);
}

void CreateScaledDemoDatabase(const std::string& path, const ScaledShape& shape) {
  // Built whole or not at all, like the demo itself: the demo company and the
  // generated data go in with the one transaction that creates the database.
  // A database already there is opened, which refuses one that is not ours.
  const auto fill = [&shape](soci::session& sql) {
    FillDemoData(sql);
    Generator(sql, shape).Run();
  };
  // When no new database is created nothing is generated; the path is only opened, and the opened
  // database is discarded.
  if (!db::CreateDatabase(path, fill)) db::OpenDatabase(path);
}

}  // namespace suite
