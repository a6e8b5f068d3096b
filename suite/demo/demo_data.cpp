/*
 * Fills a new database with the demo company, and describes any database read-only. FillDemoData
 * writes, in dependency order: template types and their lists, voucher groups, item classes and
 * bill fields, the chart of accounts with its item links, account and amount sources, summary
 * units, cost charges, and users and rights. It then optionally writes templates, and finally
 * sample bills. Writer inserts each row and remembers what later steps look up: account ids by
 * number, each account's item classes and each bill field, from which template entries get their
 * item mappings. DescribeDatabase reports counts, server role checks and login mappings, and stops
 * early on an older schema.
 */
#include "suite/demo/demo_data.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform/costing_method.h"
#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/server.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_bills.h"

namespace suite {
namespace {

// Right masks of the template object (checkAccess(P, 2157, 12, mask)).
constexpr int32_t kRightNew = 0x200000;
constexpr int32_t kRightEdit = 0x400000;
constexpr int32_t kRightDelete = 0x800000;
constexpr int32_t kRightCorrespond = 0x1000000;
// Right masks of the ledger (AccessCheck on (0, 0) and on (155, 1)).
constexpr int32_t kLedgerEdit = 0x400000;
constexpr int32_t kLedgerNewKind2 = 0x200000;
constexpr int32_t kLedgerNew = 0x20000;

// One template type. countPrice decides which costing methods get amount sources and templates;
// billType is the bill type (1 to 7, named in WriteItems) whose data its templates read.
struct DemoType {
  int32_t id;
  const char* name;
  int16_t countPrice;  // 0 actual only, 1 planned only, 2 both
  const char* group;
  int32_t billType;
};

// In the order of the grouped list (voucher kind 2): groups start at 1, 4, 7, 10, 13.
const std::vector<DemoType>& Types() {
  static const std::vector<DemoType> types = {
      {101, "合同登记", 2, "合同", 1},       {102, "合同变更", 0, "合同", 5},
      {103, "补充合同", 1, "合同", 1},       {201, "付款申请", 2, "付款申请", 2},
      {202, "预付款申请", 0, "付款申请", 2}, {203, "质保金付款", 0, "付款申请", 2},
      {301, "合同结算", 2, "结算", 3},       {302, "结算调整", 1, "结算", 3},
      {303, "竣工结算", 0, "结算", 3},       {401, "目标成本预算", 1, "预算", 4},
      {402, "预算调整", 1, "预算", 4},       {403, "动态成本", 2, "预算", 4},
      {501, "无合同费用", 0, "其他", 6},     {-4000, "成本分摊", 0, "其他", 7},
      {10000, "科目拆分", 0, "其他", 7},
  };
  return types;
}

// Five projects. The loops of five in WriteAccounts and the project indices of the sample bills
// index this array.
const char* const kProjects[] = {"阳光花园一期", "阳光花园二期", "滨江国际", "翠湖天地",
                                 "锦绣华庭"};

// Suppliers: each maker of one of three trades.
std::vector<std::string> Suppliers() {
  // Trade-major order, index = trade * 10 + name: 14 is 鑫源建材有限公司 and 23 is 宏达装饰工程有限公司, the indices
  // the sample bills use. The order also fixes the numbers of accounts 1123.xxx and 2202.xxx.
  const char* const names[] = {"华润", "中建", "中铁", "宏达", "鑫源",
                               "恒信", "远大", "金桥", "永安", "新城"};
  const char* const trades[] = {"建筑工程有限公司", "建材有限公司", "装饰工程有限公司"};
  std::vector<std::string> result;
  for (const char* trade : trades) {
    for (const char* name : names) result.push_back(std::string(name) + trade);
  }
  return result;
}

std::vector<std::string> Customers() {
  // Twenty owners in given-name-major order: indices 0 to 9 end in 伟 and 10 to 19 in 芳. The order
  // fixes the numbers of accounts 1122.xxx and 2203.xxx and of items C001 to C020.
  const char* const family[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
  const char* const given[] = {"伟", "芳"};
  std::vector<std::string> result;
  for (const char* g : given) {
    for (const char* f : family) result.push_back(std::string("业主-") + f + g);
  }
  return result;
}

// Item classes: id, code, name.
enum ItemClass : int32_t {
  // These ids are stored as item class ids and must match the constants of demo_bills.cpp and the
  // class table of Writer::Mapping.
  kCustomer = 1,
  kDepartment = 2,
  kEmployee = 3,
  kSupplier = 4,
  kProject = 5,
  kContract = 6
};

// Writes the demo's rows through one session. It also keeps the state later steps need without
// reading tables back: account ids by number, each account's item classes, and bill fields per
// (item class, bill type). The same Writer must serve every step from WriteItems through
// WriteTemplates, or Mapping and AccountId find nothing.
class Writer {
 public:
  explicit Writer(soci::session& sql) : sql_(sql) {}

  void Type(const DemoType& t) {
    // soci binds named locals, so the int16 count price is widened to int and the C string becomes
    // a std::string first.
    const int cp = t.countPrice;
    const std::string name = t.name;
    sql_ << "INSERT INTO xr_tpltype (ftpltype, fname, fcountprice) VALUES (:t, :n, :c)",
        soci::use(t.id), soci::use(name), soci::use(cp);
  }

  void ListItem(int32_t kind, int32_t position, int32_t type, const std::string& group) {
    sql_ << "INSERT INTO xr_tpltypelist (fvouchertype, fposition, ftpltype, fgroupname)"
            " VALUES (:k, :p, :t, :g)",
        soci::use(kind), soci::use(position), soci::use(type), soci::use(group);
  }

  void VoucherGroup(int32_t id, const std::string& name) {
    sql_ << "INSERT INTO xr_vchgroup (fgroupid, fname) VALUES (:i, :n)", soci::use(id),
        soci::use(name);
  }

  int32_t Account(const std::string& number, const std::string& name) {
    // Ids are handed out in call order starting at 1001, so inserting or reordering Account calls
    // renumbers every later account.
    const int32_t id = ++lastAccountId_;
    sql_ << "INSERT INTO xr_account (faccid, fnumber, fname) VALUES (:i, :no, :n)", soci::use(id),
        soci::use(number), soci::use(name);
    // A repeated number overwrites the remembered id. AccountId uses at(), so it throws
    // std::out_of_range for a number never written.
    accounts_[number] = id;
    return id;
  }

  int32_t AccountId(const std::string& number) const { return accounts_.at(number); }

  void ItemClassRow(int32_t id, const std::string& number, const std::string& name) {
    sql_ << "INSERT INTO xr_itemclass (fitemclassid, fnumber, fname) VALUES (:i, :no, :n)",
        soci::use(id), soci::use(number), soci::use(name);
  }

  void LinkItems(int32_t accountId, const std::vector<int32_t>& classes) {
    // Positions start at 1 in the order given. The remembered list, which Mapping uses, replaces
    // any earlier one for the account.
    for (std::size_t i = 0; i < classes.size(); ++i) {
      const int position = static_cast<int>(i) + 1;
      sql_ << "INSERT INTO xr_accountitem (faccid, fposition, fitemclassid) VALUES (:a, :p, :c)",
          soci::use(accountId), soci::use(position), soci::use(classes[i]);
    }
    accountItems_[accountId] = classes;
  }

  void BillField(int32_t itemClass, int32_t billType, const std::string& name,
                 const std::string& field, int isEntry) {
    // Positions count from 1 per (item class, bill type). The two supplier fields of bill type 2
    // get 1 (FPayeeID) and 2 (FContractSupplierID).
    const int position = ++billFieldPositions_[{itemClass, billType}];
    sql_ << "INSERT INTO xr_billfield (fitemclassid, fbilltype, fposition, fauditname,"
            " fauditfield, fisentry) VALUES (:c, :b, :p, :n, :f, :e)",
        soci::use(itemClass), soci::use(billType), soci::use(position), soci::use(name),
        soci::use(field), soci::use(isEntry);
    // Kept in insertion order, so Mapping's front() is the field written first for the pair.
    billFields_[{itemClass, billType}].push_back({name, field, static_cast<int16_t>(isEntry)});
  }

  void AccountSource(int32_t type, int32_t position, int32_t id, const std::string& name) {
    sql_ << "INSERT INTO xr_accountsource (ftpltype, fposition, fid, fname)"
            " VALUES (:t, :p, :i, :n)",
        soci::use(type), soci::use(position), soci::use(id), soci::use(name);
  }

  // kind is the costing method the source belongs to (0 actual, 1 planned, as WriteSources uses
  // it). sample is the amount whose equality on both sides lets a template balance.
  void AmountSource(int32_t type, int32_t kind, int32_t position, int32_t id,
                    const std::string& name, int32_t billType, int sample) {
    sql_ << "INSERT INTO xr_amountsource (ftpltype, fcountkind, fposition, fid, fname, fbilltype,"
            " fsampleamount) VALUES (:t, :k, :p, :i, :n, :b, :s)",
        soci::use(type), soci::use(kind), soci::use(position), soci::use(id), soci::use(name),
        soci::use(billType), soci::use(sample);
  }

  // One summary unit caption of a template type. ReadBillShapes later offers it to every bill type
  // named by that type's amount sources.
  void Note(int32_t type, const std::string& caption) {
    sql_ << "INSERT INTO XR_VoucherTNote (finterid, FCaption) VALUES (:t, :c)", soci::use(type),
        soci::use(caption);
  }

  void Charge(const std::string& code, const std::string& name) {
    sql_ << "INSERT INTO xr_costcharge (fchargecode, fchargename) VALUES (:c, :n)", soci::use(code),
        soci::use(name);
  }

  void Correspond(const std::string& code, const std::string& account,
                  const std::string& description) {
    sql_ << "INSERT INTO xr_chargecorrespond (fcostchargecode, fchargecode, fdescription)"
            " VALUES (:c, :a, :d)",
        soci::use(code), soci::use(account), soci::use(description);
  }

  void Profile(const std::string& key, const std::string& value) {
    const std::string category = "FDC";
    sql_ << "INSERT INTO xr_sysprofile (fcategory, fkey, fvalue) VALUES (:c, :k, :v)",
        soci::use(category), soci::use(key), soci::use(value);
  }

  void User(int32_t id, const std::string& name) {
    sql_ << "INSERT INTO xr_user (fuserid, fname) VALUES (:i, :n)", soci::use(id), soci::use(name);
  }

  void Right(int32_t user, int32_t objectType, int32_t objectId, int32_t rights) {
    sql_ << "INSERT INTO xr_userright (fuserid, fobjecttype, fobjectid, frights)"
            " VALUES (:u, :t, :o, :r)",
        soci::use(user), soci::use(objectType), soci::use(objectId), soci::use(rights);
  }

  // The mapping of an account's item classes to the first field the bill
  // offers for each ("#####" when it offers none).
  std::vector<db::AduitRow> Mapping(int32_t accountId, int32_t billType) const {
    // The numbers and names repeat those WriteItems stores. at() throws for a linked class outside
    // 1 to 6.
    static const std::map<int32_t, std::pair<const char*, const char*>> classes = {
        {kCustomer, {"001", "客户"}},    {kDepartment, {"002", "部门"}},
        {kEmployee, {"003", "职员"}},    {kSupplier, {"004", "供应商"}},
        {kProject, {"005", "工程项目"}}, {kContract, {"006", "合同"}}};
    std::vector<db::AduitRow> rows;
    const auto items = accountItems_.find(accountId);
    // An account without item classes gets an empty mapping.
    if (items == accountItems_.end()) return rows;
    for (const int32_t cls : items->second) {
      db::AduitRow row;
      row.number = classes.at(cls).first;
      row.name = classes.at(cls).second;
      row.itemClassId = std::to_string(cls);
      const auto fields = billFields_.find({cls, billType});
      // Only the first field of the pair is mapped: for the supplier class on bill type 2 that is
      // FPayeeID. The customer class has no bill field, so it always gets the placeholder.
      if (fields == billFields_.end() || fields->second.empty()) {
        row.fieldName = "#####";
      } else {
        row.fieldName = fields->second.front().auditField;
        row.isEntry = fields->second.front().isEntry;
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  soci::session& sql_;
  int32_t lastAccountId_ = 1000;
  std::map<std::string, int32_t> accounts_;
  std::map<int32_t, std::vector<int32_t>> accountItems_;
  std::map<std::pair<int32_t, int32_t>, int> billFieldPositions_;
  std::map<std::pair<int32_t, int32_t>, std::vector<db::BillFieldRow>> billFields_;
};

void WriteTypes(Writer& w) {
  // Writes the types, then four lists keyed by voucher kind, each numbering its positions from 1.
  for (const auto& t : Types()) w.Type(t);
  // Kind 2: grouped, in the order above.
  int32_t position = 0;
  for (const auto& t : Types()) w.ListItem(2, ++position, t.id, t.group);
  // Kind 0 (every kind without a list of its own): by type number.
  std::vector<DemoType> byNumber = Types();
  // Sorts by id, so -4000 comes first and 10000 last.
  std::sort(byNumber.begin(), byNumber.end(),
            [](const DemoType& a, const DemoType& b) { return a.id < b.id; });
  position = 0;
  for (const auto& t : byNumber) w.ListItem(0, ++position, t.id, t.group);
  // Kind 1: the cost-side types without the budgets.
  position = 0;
  for (const auto& t : Types()) {
    // Leaves twelve types: the three budgets are skipped and positions stay consecutive.
    if (std::string(t.group) != "预算") w.ListItem(1, ++position, t.id, t.group);
  }
  // Kind 3: a list in which "付款申请" stands in two groups, as some installations
  // have it; the browser reports the clash of its second node.
  w.ListItem(3, 1, 101, "合同");
  w.ListItem(3, 2, 201, "合同");
  w.ListItem(3, 3, 201, "付款申请");
  w.ListItem(3, 4, 202, "付款申请");
}

void WriteAccounts(Writer& w) {
  // Call order fixes the account ids (see Writer::Account). Parents come before their children,
  // whose numbers extend the parent's after a dot.
  w.Account("1001", "库存现金");
  w.Account("1002", "银行存款");
  const char* const banks[] = {"工商银行", "建设银行", "招商银行"};
  const char* const bankAccounts[] = {"基本户", "一般户", "监管户", "保证金户"};
  // Three banks, 1002.01 to 1002.03, with four accounts each (.01 to .04). For example, 1002.01.01
  // is the first bank's 基本户, from which several sample bills pay.
  for (int b = 0; b < 3; ++b) {
    const std::string bank = fmt::format("1002.{:02d}", b + 1);
    w.Account(bank, banks[b]);
    for (int k = 0; k < 4; ++k) {
      w.Account(fmt::format("{}.{:02d}", bank, k + 1), std::string(banks[b]) + bankAccounts[k]);
    }
  }
  w.Account("1012", "其他货币资金");
  w.Account("1122", "应收账款");
  const auto customers = Customers();
  for (std::size_t i = 0; i < customers.size(); ++i) {
    // 1122.001 to 1122.020, one per customer, each linked to the customer class.
    w.LinkItems(w.Account(fmt::format("1122.{:03d}", i + 1), customers[i]), {kCustomer});
  }
  w.Account("1123", "预付账款");
  const auto suppliers = Suppliers();
  for (std::size_t i = 0; i < suppliers.size(); ++i) {
    // 1123.001 to 1123.030, one per supplier in the order of Suppliers().
    w.LinkItems(w.Account(fmt::format("1123.{:03d}", i + 1), suppliers[i]), {kContract});
  }
  w.LinkItems(w.Account("1221", "其他应收款"), {kEmployee});
  w.Account("1401", "材料采购");
  w.Account("1403", "原材料");
  w.Account("1405", "开发产品");
  for (int p = 0; p < 5; ++p) {
    const std::string project = fmt::format("1405.{:02d}", p + 1);
    w.Account(project, kProjects[p]);
    for (int b = 0; b < 3; ++b) {
      w.Account(fmt::format("{}.{:02d}", project, b + 1),
                fmt::format("{}{}号楼", kProjects[p], b + 1));
    }
  }
  w.Account("1601", "固定资产");
  w.Account("1602", "累计折旧");
  w.Account("2001", "短期借款");
  w.Account("2202", "应付账款");
  for (std::size_t i = 0; i < suppliers.size(); ++i) {
    // 2202.001 is the first supplier's payable and the debit account of the system payment
    // template.
    w.LinkItems(w.Account(fmt::format("2202.{:03d}", i + 1), suppliers[i]), {kProject, kContract});
  }
  w.LinkItems(w.Account("2202.999", "暂估应付款"), {kSupplier, kProject});
  w.Account("2203", "预收账款");
  for (std::size_t i = 0; i < customers.size(); ++i) {
    w.LinkItems(w.Account(fmt::format("2203.{:03d}", i + 1), customers[i]), {kProject});
  }
  w.Account("2211", "应付职工薪酬");
  w.Account("2221", "应交税费");
  const char* const taxes[] = {"应交增值税",         "应交土地增值税", "应交企业所得税",
                               "应交城市维护建设税", "应交教育费附加", "应交印花税"};
  for (int t = 0; t < 6; ++t) w.Account(fmt::format("2221.{:02d}", t + 1), taxes[t]);
  w.Account("2241", "其他应付款");
  w.LinkItems(w.Account("2241.01", "质保金"), {kSupplier, kProject});
  w.LinkItems(w.Account("2241.02", "履约保证金"), {kSupplier});
  w.Account("4001", "实收资本");
  w.Account("4104", "利润分配");
  w.Account("5001", "开发成本");
  const char* const costs[] = {"土地征用及拆迁补偿费", "前期工程费",     "建筑安装工程费",
                               "基础设施费",           "公共配套设施费", "开发间接费"};
  const char* const building[] = {"土建工程", "安装工程", "装饰装修工程", "园林景观工程"};
  // Each project account 5001.pp has six cost accounts. The third (c == 2) has four building
  // accounts linked to project and contract and no classes of its own; the others carry the
  // project class. So 5001.01.03.01 is the first project's 土建工程, the usual debit of
  // WriteTemplates.
  for (int p = 0; p < 5; ++p) {
    const std::string project = fmt::format("5001.{:02d}", p + 1);
    w.Account(project, kProjects[p]);
    for (int c = 0; c < 6; ++c) {
      const std::string cost = fmt::format("{}.{:02d}", project, c + 1);
      const int32_t id = w.Account(cost, costs[c]);
      if (c == 2) {
        for (int b = 0; b < 4; ++b) {
          w.LinkItems(w.Account(fmt::format("{}.{:02d}", cost, b + 1), building[b]),
                      {kProject, kContract});
        }
      } else {
        w.LinkItems(id, {kProject});
      }
    }
  }
  w.Account("6001", "主营业务收入");
  w.Account("6401", "主营业务成本");
  w.Account("6403", "营业税金及附加");
  w.Account("6601", "销售费用");
  w.Account("6602", "管理费用");
  const char* const admin[] = {"工资",       "办公费", "差旅费", "业务招待费", "折旧费",
                               "中介机构费", "咨询费", "诉讼费", "董事会费",   "其他"};
  for (int a = 0; a < 10; ++a) {
    w.LinkItems(w.Account(fmt::format("6602.{:02d}", a + 1), admin[a]), {kDepartment, kEmployee});
  }
  w.Account("6603", "财务费用");
  w.Account("6711", "营业外支出");
  // Added after the others, so that their ids stay as they were: accounts
  // with three item classes. The payment request supplies all three of the
  // first; no bill supplies the customer of the second.
  w.LinkItems(w.Account("1123.999", "预付工程款"), {kSupplier, kProject, kContract});
  w.LinkItems(w.Account("2241.03", "代收代付款"), {kCustomer, kProject, kContract});
}

void WriteItems(Writer& w) {
  // These ids, numbers and names must match the class table of Writer::Mapping.
  w.ItemClassRow(kCustomer, "001", "客户");
  w.ItemClassRow(kDepartment, "002", "部门");
  w.ItemClassRow(kEmployee, "003", "职员");
  w.ItemClassRow(kSupplier, "004", "供应商");
  w.ItemClassRow(kProject, "005", "工程项目");
  w.ItemClassRow(kContract, "006", "合同");
  // Bill types: 1 合同, 2 付款申请单, 3 结算单, 4 预算单, 5 变更单, 6 费用单, 7 分摊单.
  for (const int32_t bill : {1, 5}) w.BillField(kSupplier, bill, "乙方单位", "FSupplierID", 0);
  w.BillField(kSupplier, 2, "收款单位", "FPayeeID", 0);
  w.BillField(kSupplier, 2, "合同乙方", "FContractSupplierID", 0);
  w.BillField(kSupplier, 3, "施工单位", "FBuilderID", 0);
  w.BillField(kSupplier, 6, "往来单位", "FCompanyID", 1);
  // Every bill type from 1 to 7 has the project field, so the project class of any account always
  // finds FProjectID.
  for (int32_t bill = 1; bill <= 7; ++bill)
    w.BillField(kProject, bill, "所属项目", "FProjectID", 0);
  for (const int32_t bill : {4, 7}) w.BillField(kProject, bill, "分录项目", "FEntryProjectID", 1);
  for (const int32_t bill : {1, 2, 3, 5}) w.BillField(kContract, bill, "合同", "FContractID", 0);
  w.BillField(kDepartment, 2, "申请部门", "FApplyDeptID", 0);
  w.BillField(kDepartment, 4, "预算部门", "FDeptID", 0);
  // FDeptID appears on two bill types: as a header field of budgets and as an entry field (isEntry
  // 1) of fees.
  w.BillField(kDepartment, 6, "费用部门", "FDeptID", 1);
  w.BillField(kEmployee, 2, "经办人", "FHandlerID", 0);
  w.BillField(kEmployee, 6, "报销人", "FEmployeeID", 1);
  // Customers are on no bill: the mapping dialog offers its placeholder for them.
}

struct AmountChoice {
  const char* name;
  int sample;
};

// Actual-cost amount names with their sample amounts; WriteSources numbers them from 1 in this
// order. The samples keep AmountNamed's relations (83 + 17 = 100, 60 + 40 = 100). Any group not
// named, here only 其他, gets the last list.
std::vector<AmountChoice> ActualAmounts(const std::string& group) {
  if (group == "合同") return {{"合同金额", 100}, {"合同不含税金额", 83}, {"合同税额", 17}};
  if (group == "付款申请") return {{"本次付款金额", 100}, {"本次应付金额", 100}, {"扣款金额", 5}};
  if (group == "结算") return {{"结算金额", 100}, {"已付金额", 60}, {"未付金额", 40}};
  if (group == "预算") return {{"预算金额", 100}, {"调整金额", 10}};
  return {{"费用金额", 100}, {"分摊金额", 100}};
}

void WriteSources(Writer& w) {
  for (const auto& t : Types()) {
    const std::string group = t.group;
    // Account sources; 2 is always the account given in the template.
    if (t.id == 10000) {
      w.AccountSource(t.id, 1, 1, "科目拆分的对应科目");
      w.AccountSource(t.id, 2, 2, "指定科目");
    } else if (group == "预算") {
      w.AccountSource(t.id, 1, 1, "预算科目对应科目");
      w.AccountSource(t.id, 2, 2, "指定科目");
    } else {
      w.AccountSource(t.id, 1, 1, "成本科目对应科目");
      w.AccountSource(t.id, 2, 2, "指定科目");
      w.AccountSource(t.id, 3, 3, "供应商往来科目");
      w.AccountSource(t.id, 4, 4, "付款银行科目");
    }
    // Amount sources per costing method the type has.
    if (t.countPrice == 0 || t.countPrice == 2) {
      const auto amounts = ActualAmounts(group);
      for (std::size_t i = 0; i < amounts.size(); ++i) {
        const int32_t id = static_cast<int32_t>(i) + 1;
        w.AmountSource(t.id, 0, id, id, amounts[i].name, t.billType, amounts[i].sample);
      }
      // Payment requests get a fourth actual source with sample 0, which the system template's
      // third entry reads.
      if (group == "付款申请") w.AmountSource(t.id, 0, 4, 4, "其他扣款", t.billType, 0);
    }
    if (t.countPrice == 1 || t.countPrice == 2) {
      w.AmountSource(t.id, 1, 1, 11, "计划成本金额", t.billType, 100);
      w.AmountSource(t.id, 1, 2, 12, "目标成本差额", t.billType, 100);
      w.AmountSource(t.id, 1, 3, 13, "计划成本调整额", t.billType, 20);
    }
    // Summary units.
    for (const char* unit : {"单据编号", "单据日期", "工程项目", "经办人"}) w.Note(t.id, unit);
    std::vector<const char*> own;
    if (group == "合同") own = {"合同编号", "合同名称", "乙方单位"};
    if (group == "付款申请") own = {"付款单号", "收款单位", "本次付款金额"};
    if (group == "结算") own = {"结算单号", "结算金额", "施工单位"};
    if (group == "预算") own = {"预算科目", "预算版本"};
    if (group == "其他") own = {"费用说明", "分摊期间"};
    for (const char* unit : own) w.Note(t.id, unit);
    // Units inside other units: "合同" stands in "合同编号" and "合同名称".
    if (group == "合同") w.Note(t.id, "合同");
    if (group == "付款申请") w.Note(t.id, "付款");
  }
}

void WriteCharges(Writer& w) {
  const std::pair<const char*, const char*> charges[] = {
      {"01", "土地费用"},        {"01.01", "土地出让金"},  {"01.02", "拆迁补偿费"},
      {"02", "前期工程费"},      {"02.01", "勘察设计费"},  {"02.02", "报批报建费"},
      {"03", "建筑安装工程费"},  {"03.01", "土建工程"},    {"03.02", "安装工程"},
      {"03.03", "装饰装修工程"}, {"04", "基础设施费"},     {"04.01", "道路工程"},
      {"04.02", "园林绿化"},     {"05", "公共配套设施费"}, {"06", "开发间接费"},
      {"06.01", "工程管理费"},   {"06.02", "营销设施费"},  {"07", "财务费用"},
  };
  // Parent codes are written along with their children, each child's code extending its parent's
  // after a dot.
  for (const auto& [code, name] : charges) w.Charge(code, name);
  // Nine correspondences, all naming an account; one names an account the chart lacks, which
  // DescribeDatabase reports. Charges 05 and 06.02 get none, which the sample bills HT-2024-004
  // and FY-2024-003 rely on.
  w.Correspond("01.01", "5001.01.01", "土地出让金计入一期土地费用");
  w.Correspond("01.02", "5001.01.01", "");
  w.Correspond("02.01", "5001.01.02", "");
  w.Correspond("03.01", "5001.01.03.01", "按项目归集");
  w.Correspond("03.02", "5001.01.03.02", "");
  w.Correspond("03.03", "5001.01.03.03", "");
  // The account this one names was removed from the chart: the
  // correspondence window drops it on the next save.
  w.Correspond("04.02", "5001.01.04.09", "旧科目, 已停用");
  w.Correspond("06.01", "5001.01.06", "");
  w.Correspond("07", "6603", "资本化以外的利息");
}

void WriteUsers(Writer& w) {
  w.User(demo::kAdmin, "管理员");
  w.User(demo::kAccountant, "张会计");
  w.User(demo::kCashier, "李出纳");
  w.User(demo::kAuditor, "王审计");
  w.User(demo::kSupervisor, "赵主管");
  // Rights are stored per (user, object type, object id): templates on 2157/12, the ledger on 0/0
  // for general rights and 155/1 for voucher kind 2.
  const auto tpl = [&w](int32_t user, int32_t rights) { w.Right(user, 2157, 12, rights); };
  const auto ledger = [&w](int32_t user, int32_t general, int32_t kind2) {
    w.Right(user, 0, 0, general);
    w.Right(user, 155, 1, kind2);
  };
  tpl(demo::kAdmin, kRightNew | kRightEdit | kRightDelete | kRightCorrespond);
  ledger(demo::kAdmin, kLedgerEdit | kLedgerNewKind2 | kLedgerNew,
         kLedgerEdit | kLedgerNewKind2 | kLedgerNew);
  // The accountant saves any template under voucher kind 2, only the ones he
  // began as new under kind 1.
  tpl(demo::kAccountant, kRightNew | kRightEdit);
  ledger(demo::kAccountant, kLedgerNew, kLedgerNewKind2 | kLedgerNew);
  // The cashier has a template row with mask 0, while the auditor has no row; UserRights gives 0
  // for both.
  tpl(demo::kCashier, 0);
  ledger(demo::kCashier, kLedgerNew, kLedgerNew);
  tpl(demo::kSupervisor, kRightDelete | kRightCorrespond);
  // The auditor has no stored rights at all.

  w.Profile("RefAccount", "");
  // Stores the project item class id as its decimal text.
  w.Profile("ProjectItemCorrespond", std::to_string(kProject));
}

// Only source 2, the account given in the template, keeps the account id and number; for any other
// source both are cleared. dc 1 debits and 0 credits, as the system template's entries show.
db::EntryRow Entry(int32_t entryId, int32_t source, int32_t accountId, const std::string& number,
                   int16_t dc, int32_t amount, int32_t billType, const std::string& note) {
  db::EntryRow e;
  e.entryId = entryId;
  e.accProperty = source;
  e.accId = source == 2 ? accountId : 0;
  e.accNumber = source == 2 ? number : "";
  e.accDc = dc;
  e.amountFrom = amount;
  e.billType = billType;
  e.note = note;
  return e;
}

void WriteTemplates(soci::session& sql, Writer& w) {
  // Counts templates across every type so each gets its own date. Day 30 gives month 1 + 30 / 28 =
  // 2 and day 1 + 30 % 28 = 3; the hour is 9 + n and the minute 30.
  int day = 0;
  for (const auto& t : Types()) {
    const std::string group = t.group;
    for (int16_t method = 1; method <= 2; ++method) {
      // Method 1 (actual) exists for count price 0 or 2 and method 2 (planned) for 1 or 2,
      // matching the amount sources WriteSources gave the type.
      const bool has = t.countPrice == 2 || t.countPrice == method - 1;
      if (!has) continue;
      // Two sources with the same sample amount, so that every demo template
      // passes the editor's balance check.
      const bool twoOfAKind = method == 2 || group == "付款申请" || group == "其他";
      const int32_t firstAmount = method == 1 ? 1 : 11;
      // Without a second source of equal sample, both entries read the same source; a contract's
      // actual template debits and credits 合同金额 (source 1).
      const int32_t secondAmount = twoOfAKind ? firstAmount + 1 : firstAmount;
      // Costs go to the project's building cost; payments leave the bank.
      const std::string debitNumber = group == "预算" ? "5001.01.06" : "5001.01.03.01";
      // Payment templates go to voucher group 3, every other template to group 1.
      const int32_t groupId = group == "付款申请" ? 3 : 1;
      const char* const variants[] = {"标准", "按项目", "暂估"};
      for (int n = 0; n < 3; ++n) {
        // Only contracts and settlements get the third variant (暂估); for the rest, break ends the
        // loop after two templates per method.
        if (n == 2 && group != "合同" && group != "结算") break;
        db::TemplateRow tpl;
        tpl.billNo = fmt::format("T{}-{}-{:02d}", t.id, method, n + 1);
        tpl.name = fmt::format("{}({})", t.name, variants[n]);
        tpl.tplType = t.id;
        tpl.countPrice = method;
        tpl.groupId = groupId;
        tpl.isDefault = n == 0 ? 1 : 0;
        tpl.date = platform::Date::FromParts(2024, 1 + (day / 28) % 12, 1 + day % 28, 9 + n, 30);
        ++day;
        // The 按项目 variant is billed by the accountant, the others by the administrator. The biller
        // and date also form the Change recorded by the save.
        tpl.billerId = n == 1 ? demo::kAccountant : demo::kAdmin;
        // The 暂估 variant debits 2202.999, whose supplier and project classes map to the bill's own
        // supplier-class and project fields.
        const std::string number = n == 2 ? "2202.999" : debitNumber;
        const int32_t debitId = w.AccountId(number);
        db::EntryRow debit = Entry(0, 2, debitId, number, 1, firstAmount, t.billType,
                                   fmt::format("{}单据编号{}", t.name, "工程项目"));
        debit.aduit = w.Mapping(debitId, t.billType);
        // The 按项目 variant merges its debit entry and, below, gives its credit a reference account.
        debit.isMergeEntry = n == 1 ? 1 : 0;
        // Type 10000 and the budgets have only sources 1 and 2, so they credit source 1. Payments
        // credit the paying bank (4), and every other type credits the supplier's account (3).
        const int32_t creditSource =
            t.id == 10000 || group == "预算" ? 1 : (group == "付款申请" ? 4 : 3);
        db::EntryRow credit = Entry(1, creditSource, 0, "", 0, secondAmount, t.billType, "");
        if (n == 1) credit.referenceAcct = "参考: 应付账款";
        tpl.entries = {debit, credit};
        db::SaveTemplateInTransaction(sql, tpl, true, db::Change{tpl.billerId, tpl.date});
      }
    }
  }

  // The system's standard payment template: three entries, locked in the editor.
  db::TemplateRow sys;
  sys.billNo = "SYS-201";
  sys.name = "付款申请(系统标准)";
  sys.tplType = 201;
  sys.countPrice = 1;
  sys.groupId = 3;
  sys.isSystem = 1;
  sys.date = platform::Date::FromParts(2023, 12, 1, 8, 0);
  sys.billerId = demo::kAdmin;
  const std::string payable = "2202.001";
  const int32_t payableId = w.AccountId(payable);
  // Debit the payable with the amount due, credit the bank with the amount
  // paid (both samples 100) and the deduction (sample 0): balanced.
  db::EntryRow e1 = Entry(0, 2, payableId, payable, 1, 2, 2, "付款单号收款单位本次付款金额");
  e1.aduit = w.Mapping(payableId, 2);
  db::EntryRow e2 = Entry(1, 4, 0, "", 0, 1, 2, "付款单号");
  const std::string tax = "2221.01";
  // 2221.01 is 应交增值税, the first tax account.
  db::EntryRow e3 = Entry(2, 2, w.AccountId(tax), tax, 0, 4, 2, "扣款金额");
  e3.referenceAcct = "应交增值税";
  sys.entries = {e1, e2, e3};
  db::SaveTemplateInTransaction(sql, sys, true, db::Change{sys.billerId, sys.date});
}

// Accounting items of every class, and a handful of sample bills of each
// bill type, every one holding what the templates of its type can read.
void WriteBills(soci::session& sql) {
  using demo::ItemRef;
  db::BillWriter w(sql);
  const char* const billTypes[] = {"合同",   "付款申请单", "结算单", "预算单",
                                   "变更单", "费用单",     "分摊单"};
  // Names bill types 1 to 7, the same ids the bill fields and template types use.
  for (int32_t t = 1; t <= 7; ++t) w.BillType(t, billTypes[t - 1]);

  const auto item = [&w](int32_t itemClass, const std::string& number, const std::string& name) {
    // BillWriter assigns the item id; the ItemRef keeps it with the number and name for the bills'
    // texts and items.
    return ItemRef{w.Item(itemClass, number, name), number, name};
  };
  const auto customers = Customers();
  for (std::size_t i = 0; i < customers.size(); ++i) {
    // Customers become items C001 to C020, but no bill points at one.
    item(kCustomer, fmt::format("C{:03d}", i + 1), customers[i]);
  }
  std::vector<ItemRef> departments, employees, suppliers, projects;
  for (const char* d : {"工程部", "成本合约部", "财务部", "营销部"}) {
    // The number is formatted before the push, so the first department is D01.
    departments.push_back(item(kDepartment, fmt::format("D{:02d}", departments.size() + 1), d));
  }
  for (const char* e : {"张伟", "李娜", "王强", "陈静"}) {
    employees.push_back(item(kEmployee, fmt::format("E{:03d}", employees.size() + 1), e));
  }
  const auto supplierNames = Suppliers();
  for (std::size_t i = 0; i < supplierNames.size(); ++i) {
    suppliers.push_back(item(kSupplier, fmt::format("S{:03d}", i + 1), supplierNames[i]));
  }
  for (std::size_t p = 0; p < std::size(kProjects); ++p) {
    projects.push_back(item(kProject, fmt::format("P{:02d}", p + 1), kProjects[p]));
  }

  // Read after the amount sources, notes and bill fields are stored. A bill type with none of them
  // gets an empty shape, so its row carries only base values and, for a contract's bill, the
  // contract's number and name.
  const std::map<int32_t, demo::BillShape> shapes = demo::ReadBillShapes(sql);
  const auto write = [&](const demo::SampleBill& b) {
    const auto shape = shapes.find(b.billType);
    w.Bill(demo::BillOf(b, shape == shapes.end() ? demo::BillShape{} : shape->second));
  };
  const auto day = [](int month, int d) { return platform::Date::FromParts(2024, month, d); };
  // Amounts in cents: yuan(3862400, 50) is 386240050.
  const auto yuan = [](int64_t y, int64_t cents = 0) { return y * 100 + cents; };

  // Contracts: each also an item of its own, which later bills point at.
  std::vector<demo::SampleBill> contracts;
  // Each contract is also written as a contract item numbered like the bill, with department
  // 成本合约部. contracts keeps the bills in call order, which onContract's index c refers to.
  const auto contract = [&](const char* number, const char* name, const char* kind, int project,
                            int supplier, int64_t gross, const char* charge, const char* chargeName,
                            platform::Date date, int employee) {
    demo::SampleBill b;
    b.billType = 1;
    b.number = number;
    b.date = date;
    b.money.gross = gross;
    b.chargeCode = charge;
    b.chargeName = chargeName;
    b.project = projects[static_cast<std::size_t>(project)];
    b.supplier = suppliers[static_cast<std::size_t>(supplier)];
    b.employee = employees[static_cast<std::size_t>(employee)];
    b.department = departments[1];
    b.contract = item(kContract, number, name);
    b.contractKind = kind;
    write(b);
    contracts.push_back(b);
  };
  // Suppliers: 0 华润建筑工程, 1 中建建筑工程, 6 远大建筑工程, 14 鑫源建材, 23 宏达装饰工程.
  contract("HT-2024-001", "阳光花园一期土建工程施工合同", "施工合同", 0, 1, yuan(12500000), "03.01",
           "土建工程", day(1, 15), 0);
  contract("HT-2024-002", "阳光花园一期安装工程合同", "施工合同", 0, 0, yuan(3862400, 50), "03.02",
           "安装工程", day(2, 20), 1);
  contract("HT-2024-003", "滨江国际装饰工程合同", "分包合同", 2, 23, yuan(2345678, 91), "03.03",
           "装饰装修工程", day(3, 5), 2);
  // Booked to a cost charge that corresponds to no account: its cost-charge
  // lines cannot find theirs.
  contract("HT-2024-004", "翠湖天地配套设施工程合同", "施工合同", 3, 6, yuan(486000), "05",
           "公共配套设施费", day(3, 28), 0);

  // A bill that follows a contract: its project, supplier and cost charge.
  const auto onContract = [&](int32_t billType, const std::string& number, std::size_t c,
                              platform::Date date, int64_t gross) {
    // Starts from a copy of the contract, keeping its project, supplier, employee, department,
    // contract item, kind and charge. Every amount is cleared before the new gross is set.
    demo::SampleBill b = contracts[c];
    b.billType = billType;
    b.number = number;
    b.date = date;
    b.money = demo::BillMoney{};
    b.money.gross = gross;
    return b;
  };
  write(onContract(5, "BG-2024-001", 0, day(2, 26), yuan(125000)));
  write(onContract(5, "BG-2024-002", 1, day(4, 9), yuan(56300, 25)));
  write(onContract(5, "BG-2024-003", 2, day(5, 17), yuan(18888, 88)));

  // payee is a supplier index; without one, the contract's supplier is the payee. Every payment is
  // handled by 陈静 of 工程部.
  const auto payment = [&](const char* number, std::size_t c, platform::Date date, int64_t due,
                           int64_t retention, int64_t other, const char* bank, const char* kind,
                           std::optional<std::size_t> payee) {
    demo::SampleBill b = onContract(2, number, c, date, due);
    b.money.deduction = retention;
    b.money.otherDeduction = other;
    b.payAccount = bank;
    b.paymentKind = kind;
    b.payee = payee ? suppliers[*payee] : b.supplier;
    b.employee = employees[3];
    b.department = departments[0];
    write(b);
  };
  payment("FK-2024-001", 0, day(3, 10), yuan(2500000), 0, 0, "1002.01.01", "进度款", {});
  // Other deductions: the payable is more than what leaves the bank.
  payment("FK-2024-002", 1, day(4, 12), yuan(772480, 10), 0, yuan(12000), "1002.02.01", "进度款",
          {});
  // A retention of 5%.
  payment("FK-2024-003", 0, day(5, 20), yuan(1250000), yuan(62500), 0, "1002.01.02", "进度款", {});
  // Paid to a material supplier on the contractor's behalf.
  payment("FK-2024-004", 2, day(6, 3), yuan(469135, 78), 0, 0, "1002.03.01", "预付款", 14);

  const auto settlement = [&](const char* number, std::size_t c, platform::Date date,
                              int64_t gross) {
    // Every settlement is 60% paid: JS-2024-001 at 12625000 yuan shows 7575000 paid and 5050000
    // unpaid.
    demo::SampleBill b = onContract(3, number, c, date, gross);
    b.money.paidPercent = 60;
    write(b);
  };
  settlement("JS-2024-001", 0, day(9, 30), yuan(12625000));
  settlement("JS-2024-002", 1, day(10, 15), yuan(3918700, 75));
  settlement("JS-2024-003", 3, day(11, 8), yuan(480500));

  // Builds, without writing, a bill tied to no contract. Budgets are written as built, while fees
  // and allocations change it first. Every such bill gets the budget version and a period
  // formatted from its date.
  const auto others = [&](int32_t billType, const char* number, int project, platform::Date date,
                          int64_t gross, int64_t adjustment, const char* charge,
                          const char* chargeName) {
    demo::SampleBill b;
    b.billType = billType;
    b.number = number;
    b.date = date;
    b.money.gross = gross;
    b.money.adjustment = adjustment;
    b.chargeCode = charge;
    b.chargeName = chargeName;
    b.project = projects[static_cast<std::size_t>(project)];
    b.department = departments[1];
    b.employee = employees[1];
    b.budgetVersion = "2024年度V1";
    b.period = platform::FormatDate(date, "yyyy年mm月");
    return b;
  };
  write(others(4, "YS-2024-001", 0, day(1, 5), yuan(86000000), 0, "03.01", "土建工程"));
  // The adjustment of 1200000 yuan leaves 目标成本差额 at 44400000 yuan.
  write(others(4, "YS-2024-002", 2, day(1, 8), yuan(45600000), yuan(1200000), "03.03",
               "装饰装修工程"));
  write(others(4, "YS-2024-003", 3, day(2, 1), yuan(3200000), yuan(80000), "06.01", "工程管理费"));

  const auto fee = [&](const char* number, int project, platform::Date date, int64_t gross,
                       const char* charge, const char* chargeName, const char* note, int company) {
    // company is a supplier index (17 is 金桥建材有限公司), so the fee's 往来单位 field finds an item. Every
    // fee pays from 1002.01.01.
    demo::SampleBill b = others(6, number, project, date, gross, 0, charge, chargeName);
    b.feeNote = note;
    b.supplier = suppliers[static_cast<std::size_t>(company)];
    b.payAccount = "1002.01.01";
    b.department = departments[0];
    write(b);
  };
  fee("FY-2024-001", 0, day(3, 18), yuan(8650), "06.01", "工程管理费", "工程监理会议费用", 17);
  fee("FY-2024-002", 1, day(5, 6), yuan(12345, 67), "07", "财务费用", "银行承兑手续费", 27);
  // Booked to a cost charge that corresponds to no account.
  fee("FY-2024-003", 2, day(6, 21), yuan(3200), "06.02", "营销设施费", "售楼处绿植租摆", 20);

  const auto allocation = [&](const char* number, int project, platform::Date date, int64_t gross,
                              const char* charge, const char* chargeName) {
    // Allocations keep the department and employee of others(), so they read the project and
    // department fields of bill type 7.
    demo::SampleBill b = others(7, number, project, date, gross, 0, charge, chargeName);
    b.feeNote = "开发间接费分摊";
    write(b);
  };
  allocation("FT-2024-001", 0, day(1, 31), yuan(560000), "06.01", "工程管理费");
  allocation("FT-2024-002", 1, day(2, 29), yuan(234500, 50), "06.01", "工程管理费");
  allocation("FT-2024-003", 4, day(3, 31), yuan(98000), "01.01", "土地出让金");
}

}  // namespace

// Inside the transaction that creates the database.
void FillDemoData(soci::session& sql, bool withTemplates) {
  // The order matters. The Writer must have recorded bill fields and accounts before
  // WriteTemplates builds mappings and looks up ids. The users named as billers are written first,
  // and WriteBills reads back the sources, notes and fields written before it.
  Writer w(sql);
  WriteTypes(w);
  w.VoucherGroup(1, "记");
  w.VoucherGroup(2, "收");
  w.VoucherGroup(3, "付");
  w.VoucherGroup(4, "转");
  WriteItems(w);
  WriteAccounts(w);
  WriteSources(w);
  WriteCharges(w);
  WriteUsers(w);
  if (withTemplates) WriteTemplates(sql, w);
  WriteBills(sql);
}

namespace {

int Count(soci::session& sql, const std::string& query) {
  int n = 0;
  // The query must yield a single integer, such as a COUNT(*).
  sql << query, soci::into(n);
  return n;
}

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  // Separates items with ", " and gives "" for an empty list. An empty first item leaves the text
  // empty, so the next item gets no separator.
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// A server database's roles as they are named, what a check of their rights
// found, and the logins mapped to users.
std::string DescribeServer(soci::session& sql) {
  const db::DatabaseRoles roles = db::RolesOf(sql);
  // Without the roles, only their expected names are reported and no rights are checked.
  if (!roles.exist) {
    return fmt::format("没有只读和读写角色 (应为 {} 和 {})\n", roles.reader, roles.writer);
  }
  std::string out = fmt::format("只读角色: {}, 读写角色: {}\n", roles.reader, roles.writer);
  const db::RoleCheck check = db::CheckRoles(sql, roles);
  out += check.readerWrites.empty()
             ? std::string("只读角色不能修改任何数据\n")
             : fmt::format("警告: 只读角色能修改 {}\n", Join(check.readerWrites));
  if (!check.writerOwnerTables.empty()) {
    out +=
        fmt::format("警告: 读写角色能修改只应由所有者修改的 {}\n", Join(check.writerOwnerTables));
  }
  int hasLogins = 0;
  // to_regclass gives NULL when xr_login does not exist, so the count is 0 and the login part is
  // skipped.
  sql << "SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass('xr_login')", soci::into(hasLogins);
  if (!check.unguardedTables.empty()) {
    out += fmt::format("警告: 这些表没有行级权限, 读写角色不受用户权限限制: {}\n",
                       Join(check.unguardedTables));
  } else if (hasLogins != 0) {
    // Reported only when every table has row-level rights and logins are mapped to users.
    out += "读写角色只能做登录所对应用户有权限做的修改\n";
  }
  if (hasLogins == 0) return out;
  std::vector<std::string> mapped;
  for (const db::LoginMapping& m : db::LoginMappings(sql)) {
    mapped.push_back(fmt::format("{} → {}{}", m.login, m.userId,
                                 m.userName.empty() ? " (没有这个用户)" : " " + m.userName));
  }
  out += mapped.empty() ? std::string("服务器登录: 还没有对应到用户的登录\n")
                        : fmt::format("服务器登录: {}\n", Join(mapped));
  return out;
}

}  // namespace

void CreateDemoDatabase(const std::string& path, bool withTemplates) {
  // Built whole or not at all; a database already there (or put there by
  // another program meanwhile) is opened, which refuses one that is not ours.
  const auto fill = [withTemplates](soci::session& sql) { FillDemoData(sql, withTemplates); };
  // CreateDatabase returns false when a database already exists at path, which is then opened
  // instead of filled.
  if (!db::CreateDatabase(path, fill)) db::OpenDatabase(path);
}

std::string DescribeDatabase(const std::string& path) {
  // Read only: describing a database never writes to it, not even a migration.
  int version = 0;
  // version receives the stored schema version.
  const db::SessionRef session = db::OpenForReading(path, version);
  soci::session& sql = *session;
  // Watches the server while reading, so the catch can tell a server that stopped answering from
  // any other session error.
  const db::ServerWatch watch(sql);
  try {
    std::string out = fmt::format("凭证模板数据库: {}\n", db::ShownDatabaseName(path));
    out += fmt::format("数据库版本: {}\n", version);
    const bool onServer = db::IsServerDatabase(path);
    if (onServer) out += DescribeServer(sql);
    // An older schema is not upgraded here, so its tables are not counted.
    if (version < db::LatestSchemaVersion()) {
      // Only the owner may upgrade it: anyone else is told who can.
      if (onServer && !db::LoginOf(sql).owner) {
        return out + fmt::format(
                         "本程序的版本是 {}: 数据库需要升级, 请数据库的所有者 {} 用本程序打开一次, "
                         "之后才能说明其内容\n",
                         db::LatestSchemaVersion(), db::OwnerOf(sql));
      }
      return out + fmt::format("本程序的版本是 {}: 第一次使用时数据库会升级, 之后才能说明其内容\n",
                               db::LatestSchemaVersion());
    }
    out += fmt::format("事务类型: {} 个\n", Count(sql, "SELECT COUNT(*) FROM xr_tpltype"));
    for (const int kind : {0, 1, 2, 3}) {
      int n = 0;
      sql << "SELECT COUNT(*) FROM xr_tpltypelist WHERE fvouchertype = :k", soci::use(kind),
          soci::into(n);
      // Lists of a voucher kind without rows are left out.
      if (n > 0) out += fmt::format("  凭证类型 {} 的类型列表: {} 项\n", kind, n);
    }
    std::string groups;
    for (const auto& g : db::VoucherGroups(sql)) groups += (groups.empty() ? "" : " ") + g.name;
    out +=
        fmt::format("凭证字: {} 个 ({})\n", Count(sql, "SELECT COUNT(*) FROM xr_vchgroup"), groups);
    out += fmt::format("会计科目: {} 个\n", Count(sql, "SELECT COUNT(*) FROM xr_account"));
    out += fmt::format("核算项目类别: {} 个, 科目挂核算项目: {} 处\n",
                       Count(sql, "SELECT COUNT(*) FROM xr_itemclass"),
                       Count(sql, "SELECT COUNT(*) FROM xr_accountitem"));
    out += fmt::format("单据字段: {} 个\n", Count(sql, "SELECT COUNT(*) FROM xr_billfield"));
    out += fmt::format("样本单据: {} 张 ({} 种单据), 核算项目: {} 个\n", db::CountBills(sql),
                       Count(sql, "SELECT COUNT(DISTINCT fbilltype) FROM xr_bill"),
                       Count(sql, "SELECT COUNT(*) FROM xr_item"));
    out += fmt::format("科目来源: {} 个, 金额来源: {} 个\n",
                       Count(sql, "SELECT COUNT(*) FROM xr_accountsource"),
                       Count(sql, "SELECT COUNT(*) FROM xr_amountsource"));
    out += fmt::format("摘要单元: {} 个\n", Count(sql, "SELECT COUNT(*) FROM XR_VoucherTNote"));
    // Correspondences with an empty account count as none. The last count is those whose account
    // number is missing from xr_account: 1 of 9 in the demo.
    out += fmt::format("成本科目: {} 个, 已对应 {} 个, 其中对应科目已不存在 {} 个\n",
                       Count(sql, "SELECT COUNT(*) FROM xr_costcharge"),
                       Count(sql,
                             "SELECT COUNT(*) FROM xr_chargecorrespond"
                             " WHERE fchargecode <> ''"),
                       Count(sql,
                             "SELECT COUNT(*) FROM xr_chargecorrespond r WHERE r.fchargecode <> ''"
                             " AND NOT EXISTS"
                             " (SELECT 1 FROM xr_account a WHERE a.fnumber = r.fchargecode)"));
    out += fmt::format("用户: {} 个", Count(sql, "SELECT COUNT(*) FROM xr_user"));
    {
      std::string names;
      int32_t id = 0;
      std::string name;
      soci::statement st = (sql.prepare << "SELECT fuserid, fname FROM xr_user ORDER BY fuserid",
                            soci::into(id), soci::into(name));
      st.execute();
      while (st.fetch()) names += fmt::format("{}{} {}", names.empty() ? "" : ", ", id, name);
      // With no users, only the line end follows the count.
      out += names.empty() ? "\n" : fmt::format(" ({})\n", names);
    }
    out += fmt::format("模板: {} 个, 其中系统模板 {} 个, 默认模板 {} 个\n", db::CountTemplates(sql),
                       Count(sql, "SELECT COUNT(*) FROM xr_template WHERE fissystem = 1"),
                       Count(sql, "SELECT COUNT(*) FROM xr_template WHERE fisdefault <> 0"));
    {
      const db::HistoryCounts kept = db::CountHistory(sql);
      out += fmt::format("修改记录: 保存了 {} 个模板的 {} 个早先版本\n", kept.templates,
                         kept.versions);
    }
    out += "按事务类型:\n";
    int32_t type = 0, countPrice = 0, n = 0;
    std::string typeName;
    // The LEFT JOIN keeps templates whose type has no row in xr_tpltype, shown with an empty name;
    // one line is printed per type and costing method.
    soci::statement st =
        (sql.prepare << "SELECT t.ftpltype, COALESCE(y.fname, ''), t.fcountprice, COUNT(*)"
                        " FROM xr_template t LEFT JOIN xr_tpltype y ON y.ftpltype = t.ftpltype"
                        " GROUP BY t.ftpltype, y.fname, t.fcountprice"
                        " ORDER BY t.ftpltype, t.fcountprice",
         soci::into(type), soci::into(typeName), soci::into(countPrice), soci::into(n));
    st.execute();
    while (st.fetch()) {
      out += fmt::format("  {} {} {}: {} 个\n", type, typeName,
                         platform::CostingMethodName(countPrice), n);
    }
    return out;
  } catch (const soci::soci_error& e) {
    if (watch.Fired()) db::RaiseNotAnswering(path);
    db::RaiseSessionError(session, e, path);
  }
}

}  // namespace suite
