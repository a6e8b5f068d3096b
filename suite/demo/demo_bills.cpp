/*
 * Derives every value a sample bill exposes from a few facts about it. AmountNamed computes each
 * named amount from BillMoney, UnitText gives the text of each summary unit, and ItemOfField finds
 * the item behind each bill field. ReadBillShapes reads from the database, per bill type, which
 * amount names, summary units and fields the stored templates can read. BillOf then combines a
 * SampleBill with its type's shape into a db::BillRow. Because the shape is read back, the amount
 * sources, notes and bill fields must already be written when bills are built.
 */
#include "suite/demo/demo_bills.h"

#include <algorithm>

#include "suite/db/soci.h"

namespace suite::demo {
namespace {

// Item classes of the demo's chart (demo_data.cpp).
constexpr int32_t kDepartment = 2;
// These ids must equal the ItemClass values of demo_data.cpp, since bill fields are stored with
// those class ids and ItemOfField switches on them.
constexpr int32_t kEmployee = 3;
constexpr int32_t kSupplier = 4;
constexpr int32_t kProject = 5;
constexpr int32_t kContract = 6;

constexpr int64_t kTaxPercent = 9;  // included in a gross amount

// Multiplies the cents by kScale / 100; that division is integer, so the conversion is exact only
// when kScale is a multiple of 100.
platform::Currency Cents(int64_t cents) {
  return platform::Currency::FromScaled(cents * (platform::Currency::kScale / 100));
}

// The tax a gross amount includes, to the cent, half up.
int64_t TaxOf(int64_t gross) {
  // Computes twice the tax, truncated toward zero, then adds one away from zero and halves, which
  // rounds a half cent away from zero. For gross 10900: 196200 / 109 = 1800, then (1800 + 1) / 2 =
  // 900. For gross 100: 1800 / 109 = 16, then 17 / 2 = 8.
  const int64_t scaled = gross * kTaxPercent * 2 / (100 + kTaxPercent);
  return (scaled + (scaled >= 0 ? 1 : -1)) / 2;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&name](const char* n) { return name == n; });
}

// The text of a summary unit; "" when the bill has nothing for it.
std::string UnitText(const std::string& unit, const SampleBill& b) {
  // Units are matched by exact name, and several names for the bill number share one field. Any
  // unit not listed yields "", which BillOf leaves out of the row.
  if (OneOf(unit, {"单据编号", "付款单号", "结算单号"})) return b.number;
  if (unit == "单据日期") return platform::FormatDate(b.date, "yyyy-mm-dd");
  if (unit == "工程项目") return b.project.name;
  if (unit == "经办人") return b.employee.name;
  if (unit == "合同编号") return b.contract.number;
  if (unit == "合同名称") return b.contract.name;
  if (OneOf(unit, {"乙方单位", "施工单位"})) return b.supplier.name;
  // The nested unit 合同 shows the contract kind only when the bill has a contract (id non-zero).
  if (unit == "合同") return b.contract.id != 0 ? b.contractKind : "";
  if (unit == "收款单位") return b.payee.id != 0 ? b.payee.name : b.supplier.name;
  // The text is formatted from the same AmountNamed value that BillOf stores as an amount, so the
  // summary and the amount agree.
  if (OneOf(unit, {"本次付款金额", "结算金额"})) {
    return platform::FormatMoney(AmountNamed(unit, b.money));
  }
  if (unit == "付款") return b.paymentKind;
  if (unit == "预算科目") return b.chargeName;
  if (unit == "预算版本") return b.budgetVersion;
  if (unit == "费用说明") return b.feeNote;
  if (unit == "分摊期间") return b.period;
  return "";
}

// The item a field points at: by its class, the payee by its own field.
const ItemRef* ItemOfField(const std::string& field, int32_t itemClass, const SampleBill& b) {
  // FPayeeID is tested by name before the class switch. With a payee set it gives the payee; with
  // none it falls through to its supplier class and gives the supplier, as every other
  // supplier-class field does.
  if (field == "FPayeeID" && b.payee.id != 0) return &b.payee;
  switch (itemClass) {
    case kDepartment:
      return &b.department;
    case kEmployee:
      return &b.employee;
    case kSupplier:
      return &b.supplier;
    case kProject:
      return &b.project;
    case kContract:
      return &b.contract;
    default:
      return nullptr;  // no bill names a customer
  }
}

}  // namespace

platform::Currency AmountNamed(const std::string& name, const BillMoney& m) {
  // The tax is computed once from the gross and the net is gross minus tax, so the two always sum
  // to the gross however the rounding falls.
  const int64_t tax = TaxOf(m.gross);
  if (OneOf(name, {"合同不含税金额", "不含税金额"})) return Cents(m.gross - tax);
  if (OneOf(name, {"合同税额", "税额"})) return Cents(tax);
  if (name == "扣款金额") return Cents(m.deduction);
  if (name == "其他扣款") return Cents(m.otherDeduction);
  if (name == "本次付款金额") return Cents(m.gross - m.deduction - m.otherDeduction);
  // Paid is truncated to the cent and unpaid is the remainder, so the two sum exactly. For
  // 391870075 cents at 60%, paid is 235122045 and unpaid is 156748030.
  const int64_t paid = m.gross * m.paidPercent / 100;
  if (name == "已付金额") return Cents(paid);
  if (name == "未付金额") return Cents(m.gross - paid);
  if (OneOf(name, {"调整金额", "计划成本调整额"})) return Cents(m.adjustment);
  if (name == "目标成本差额") return Cents(m.gross - m.adjustment);
  // 合同金额, 本次应付金额, 结算金额, 预算金额, 费用金额, 分摊金额, 单据金额, 计划成本金额 ...
  return Cents(m.gross);
}

std::map<int32_t, BillShape> ReadBillShapes(soci::session& sql) {
  std::map<int32_t, BillShape> shapes;
  // The into() bindings refer to these variables, and each fetch overwrites them before the row is
  // copied into the map. The three statements use them in turn.
  int32_t billType = 0, itemClass = 0;
  std::string name;
  {
    // DISTINCT and ORDER BY leave each type's list sorted and free of duplicates, even when
    // several template types feed the same bill type.
    soci::statement st = (sql.prepare << "SELECT DISTINCT fbilltype, fname FROM xr_amountsource"
                                         " ORDER BY fbilltype, fname",
                          soci::into(billType), soci::into(name));
    st.execute();
    while (st.fetch()) shapes[billType].amounts.push_back(name);
  }
  {
    // A template type's notes reach a bill type through the amount sources that name it, so every
    // note of such a template type is offered for the bill type.
    soci::statement st =
        (sql.prepare << "SELECT DISTINCT a.fbilltype, n.FCaption FROM XR_VoucherTNote n"
                        " JOIN xr_amountsource a ON a.ftpltype = n.finterid ORDER BY 1, 2",
         soci::into(billType), soci::into(name));
    st.execute();
    while (st.fetch()) shapes[billType].units.push_back(name);
  }
  {
    soci::statement st =
        (sql.prepare << "SELECT DISTINCT fbilltype, fauditfield, fitemclassid FROM xr_billfield"
                        " ORDER BY 1, 2, 3",
         soci::into(billType), soci::into(name), soci::into(itemClass));
    st.execute();
    while (st.fetch()) shapes[billType].fields.emplace_back(name, itemClass);
  }
  return shapes;
}

db::BillRow BillOf(const SampleBill& b, const BillShape& shape) {
  db::BillRow row;
  row.billType = b.billType;
  row.number = b.number;
  row.date = b.date;
  row.chargeCode = b.chargeCode;
  row.payAccount = b.payAccount;
  row.amount = Cents(b.money.gross);
  // Works on a copy, so adding the contract units leaves the shape shared by every bill of the
  // type unchanged.
  std::vector<std::string> units = shape.units;
  // A bill of a contract names it, whatever its type's units: the bill list shows it.
  if (b.contract.id != 0) {
    for (const char* unit : {"合同编号", "合同名称"}) {
      if (std::find(units.begin(), units.end(), unit) == units.end()) units.emplace_back(unit);
    }
  }
  // Sorts again so the added contract units fall in order among the others.
  std::sort(units.begin(), units.end());
  for (const std::string& unit : units) {
    std::string text = UnitText(unit, b);
    if (!text.empty()) row.texts.emplace_back(unit, std::move(text));
  }
  for (const auto& [field, itemClass] : shape.fields) {
    const ItemRef* item = ItemOfField(field, itemClass, b);
    // Skips fields whose class has no bill item (a customer) and items left unset (id 0), such as
    // the contract field of a bill without a contract.
    if (item == nullptr || item->id == 0) continue;
    db::BillItem bi;
    bi.field = field;
    bi.item = db::ItemRow{item->id, itemClass, item->number, item->name};
    row.items.push_back(std::move(bi));
  }
  for (const std::string& name : shape.amounts)
    row.amounts.emplace_back(name, AmountNamed(name, b.money));
  return row;
}

}  // namespace suite::demo
