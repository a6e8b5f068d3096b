// The voucher preview service: the sample bills of a bill type, and the
// voucher a template (a stored one, or the record an editor would save)
// makes from some of them. The rules are in suite/voucher/.

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/bills.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/db/templates.h"
#include "suite/objects/brl.h"
#include "suite/services/arguments.h"
#include "suite/services/reference_account.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"
#include "suite/voucher/references.h"
#include "suite/voucher/rules.h"
#include "suite/voucher/voucher_text.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;
using voucher::EntrySpec;
using voucher::TemplateSpec;

// The template the editor would save, read as the preview needs it; a
// template still being written may lack what a save would insist on.
TemplateSpec SpecFromRecord(const platform::ObjectRef& record) {
  // The second argument to RecordReader is a label for the record being read. Each entry's reader
  // gets its own label, holding its one-based position, and er.where() later reuses it to label
  // that entry's nested item-class list.
  const RecordReader r(record, "模板记录");
  TemplateSpec spec;
  spec.number = r.Text("FBillNo");
  spec.name = r.Text("FName");
  spec.tplType = r.Long("FTplType");
  spec.countPrice = r.Integer("FCountPrice");
  spec.groupId = r.Long("FGroupID");
  const platform::ObjectRef entries = r.List("Entrys");
  // A record without an entry list gives a template with no entries rather than an error. Lists
  // are walked one-based, so a count of 3 visits indexes 1, 2 and 3.
  const int32_t count = entries ? ListSize(entries, "模板记录的分录列表") : 0;
  for (int32_t i = 1; i <= count; ++i) {
    const RecordReader er(ListRecord(entries, i, "模板记录的分录列表"),
                          fmt::format("第{}条分录", i));
    EntrySpec e;
    e.accountSource = er.Long("FAccProperty");
    e.accountId = er.Long("FAccID");
    e.accountNumber = er.Text("FAccNum");
    e.direction = er.Integer("FAccDC");
    e.amountSource = er.Long("FAmountFrom");
    e.billType = er.Long("FBillType");
    e.summary = er.Text("FNote");
    // Only the value 1 marks an entry for merging; 0 or any other number leaves merge false.
    e.merge = er.Long("FIsMergeEntry") == 1;
    // The item-class list is optional. Each of its items adds one pair of class id and bill field
    // name to the mapping, in list order.
    if (const platform::ObjectRef aduit = er.List("Aduit")) {
      const std::string listName = er.where() + "的核算项目列表";
      const int32_t n = ListSize(aduit, listName);
      for (int32_t k = 1; k <= n; ++k) {
        const RecordReader ar(ListRecord(aduit, k, listName),
                              fmt::format("{}的第{}个核算项目", er.where(), k));
        e.mapping.push_back({ar.Long("ItemClassID"), ar.Text("FieldName")});
      }
    }
    spec.entries.push_back(std::move(e));
  }
  return spec;
}

// Builds the same TemplateSpec from a template loaded from the database, so a stored template and
// an unsaved editor record go down the same preview path.
TemplateSpec SpecFromStored(const db::TemplateRow& tpl) {
  TemplateSpec spec;
  spec.number = tpl.billNo;
  spec.name = tpl.name;
  spec.tplType = tpl.tplType;
  spec.countPrice = tpl.countPrice;
  spec.groupId = tpl.groupId;
  for (const db::EntryRow& stored : tpl.entries) {
    EntrySpec e;
    e.accountSource = stored.accProperty;
    e.accountId = stored.accId;
    e.accountNumber = stored.accNumber;
    e.direction = stored.accDc;
    e.amountSource = stored.amountFrom;
    e.billType = stored.billType;
    e.summary = stored.note;
    e.merge = stored.isMergeEntry == 1;
    // Stored class ids are text and are converted through Variant. If the conversion raises
    // ComError, the pair is still added, with class 0.
    for (const db::AduitRow& a : stored.aduit) {
      int32_t classId = 0;
      try {
        classId = Variant(a.itemClassId).ToLong();
      } catch (const platform::ComError&) {
        classId = 0;  // a class id that is no number maps nothing
      }
      e.mapping.push_back({classId, a.fieldName});
    }
    spec.entries.push_back(std::move(e));
  }
  return spec;
}

// The stored template of a number: exactly one must have it.
TemplateSpec StoredSpec(soci::session& sql, const std::string& number) {
  // Ids are fetched first so that no match and duplicate numbers give different errors. With two
  // templates sharing a number, the caller is told the count and asked to renumber them.
  const std::vector<int32_t> ids = db::TemplateIdsByNumber(sql, number);
  if (ids.empty()) platform::Raise(err::kNotFound, fmt::format("没有编号为“{}”的模板", number));
  if (ids.size() > 1) {
    platform::Raise(
        err::kBadArgument,
        fmt::format("编号为“{}”的模板有 {} 个, 请先改成各不相同的编号", number, ids.size()));
  }
  // An id that was found but then fails to load is reported as not found, the same as no match at
  // all.
  const auto tpl = db::LoadTemplate(sql, ids.front());
  if (!tpl) platform::Raise(err::kNotFound, fmt::format("没有编号为“{}”的模板", number));
  return SpecFromStored(*tpl);
}

// The bills asked for: one number, or an array (or list) of them.
std::vector<std::string> BillNumbers(const Args& a, std::size_t i) {
  // Accepts a single value, a Variant array or a list object. Each item must be text or a number,
  // and numbers are kept as their text, so 1001 becomes "1001". An empty or missing argument, or a
  // list with no items, ends in the kBadArgument raised at the end.
  const Variant& v = platform::Arg(a, i);
  std::vector<std::string> numbers;
  const auto add = [&numbers](const Variant& item) {
    if (!item.IsString() && !item.IsNumeric()) {
      platform::Raise(err::kBadArgument,
                      fmt::format("参数“单据编号”的类型不对: 应为文本, 实为 {}", item.Describe()));
    }
    numbers.push_back(item.ToString());
  };
  if (v.IsArray()) {
    for (const Variant& item : v.ToArray()) add(item);
  } else if (v.IsObject()) {
    // A list object is read one-based, item by item, through platform::Get.
    const platform::ObjectRef list = ArgObject(a, i, "单据编号", false);
    const int32_t n = ListSize(list, "单据编号列表");
    for (int32_t k = 1; k <= n; ++k) add(platform::Get(list, "", {k}));
  } else if (!v.IsEmpty() && !v.IsMissing()) {
    add(v);
  }
  if (numbers.empty()) platform::Raise(err::kBadArgument, "没有指定单据");
  return numbers;
}

enum class Format { kNone, kTable, kJson };

// The format argument is optional. An index past the end, a missing or empty argument, or empty
// text all mean no text rendering. Only the exact words table and json are accepted.
Format FormatArg(const Args& a, std::size_t i) {
  if (i >= a.size() || a[i].IsMissing() || a[i].IsEmpty()) return Format::kNone;
  const std::string format = ArgText(a, i, "格式");
  if (format.empty()) return Format::kNone;
  if (format == "table") return Format::kTable;
  if (format == "json") return Format::kJson;
  platform::Raise(err::kBadArgument, fmt::format("格式应为 table 或 json, 实为“{}”", format));
}

// The bills of the template's bill type, read whole.
std::vector<db::BillRow> BillsFor(soci::session& sql, const TemplateSpec& spec,
                                  const std::vector<std::string>& numbers) {
  // A spec bill type of 0 is rejected up front, with a message saying that no entry has chosen an
  // amount source yet.
  const int32_t billType = spec.BillType();
  if (billType == 0) {
    platform::Raise(err::kBadArgument, "模板的分录还没有指定金额来源, 不知道要取哪种单据");
  }
  std::vector<std::string> unknown;
  // Numbers that match no bill are collected in unknown and reported together in one error, joined
  // by commas, e.g. "A1, A2".
  std::vector<db::BillRow> bills = db::BillsByNumber(sql, numbers, unknown);
  if (!unknown.empty()) {
    std::string list;
    for (const std::string& n : unknown) list += (list.empty() ? "" : ", ") + n;
    platform::Raise(err::kNotFound, fmt::format("单据不存在: {}", list));
  }
  // Every bill must be of the template's bill type. The first one that differs raises an error
  // naming both types, with the type id as fallback text when the wanted type has no name.
  for (const db::BillRow& bill : bills) {
    if (bill.billType == billType) continue;
    const std::string wanted = db::BillTypeName(sql, billType).value_or(std::to_string(billType));
    const std::string is = db::BillTypeName(sql, bill.billType).value_or("其他单据");
    platform::Raise(err::kBadArgument,
                    fmt::format("单据 {} 是{}, 本模板取数的单据是{}", bill.number, is, wanted));
  }
  return bills;
}

// An absent amount becomes an empty Variant, so the record shows no value rather than zero.
Variant Money(const std::optional<platform::Currency>& amount) {
  return amount ? Variant(*amount) : Variant();
}

// Builds one preview line as a record whose fields are appended in a fixed order. The amount goes
// to FDebit when line.debit is set and to FCredit otherwise, leaving the other empty; a credit
// line of 100 gives an empty FDebit and FCredit 100. A line without an account gets an empty
// number and name.
std::shared_ptr<BrlRecord> LineRecord(const voucher::Line& line) {
  auto rec = NewRecord();
  rec->reserve(16);
  std::string bills;
  for (const std::string& b : line.bills) bills += (bills.empty() ? "" : ", ") + b;
  const std::optional<platform::Currency> none;
  rec->append("FEntry", Variant(static_cast<int32_t>(line.entry)));
  rec->append("FBills", Variant(std::move(bills)));
  rec->append("FSummary", Variant(line.summary));
  rec->append("FSummaryProblem", Variant(line.summaryProblem));
  rec->append("FAccountNumber", Variant(line.account ? line.account->number : std::string()));
  rec->append("FAccountName", Variant(line.account ? line.account->name : std::string()));
  rec->append("FAccountText", Variant(voucher::AccountText(line)));
  rec->append("FAccountProblem", Variant(line.accountProblem));
  rec->append("FDebit", Money(line.debit ? line.amount : none));
  rec->append("FCredit", Money(line.debit ? none : line.amount));
  rec->append("FDebitText", Variant(voucher::DebitText(line)));
  rec->append("FCreditText", Variant(voucher::CreditText(line)));
  rec->append("FIsDebit", Variant(line.debit));
  rec->append("FAmountProblem", Variant(line.amountProblem));
  rec->append("FItemsText", Variant(voucher::ItemsText(line)));
  rec->append("FMissingItem", Variant(line.MissingItem()));
  return rec;
}

// Holds the voucher with its totals, balance state and problems, the problems joined by
// semicolons. Text is set only when a format was asked for, and holds the table or JSON rendering.
Variant VoucherRecord(const voucher::Voucher& v, Format format) {
  auto rec = NewRecord();
  rec->set("FTemplateNumber", Variant(v.templateNumber));
  rec->set("FTemplateName", Variant(v.templateName));
  rec->set("FGroup", Variant(v.group));
  rec->set("FDate", Variant(v.date));
  rec->set("FHeader", Variant(voucher::HeaderText(v)));
  auto lines = NewCollection();
  for (const voucher::Line& line : v.lines) lines->add(Variant(LineRecord(line)));
  rec->set("Lines", Variant(lines));
  rec->set("FDebitTotal", Variant(v.debitTotal));
  rec->set("FCreditTotal", Variant(v.creditTotal));
  rec->set("FDebitTotalText", Variant(platform::FormatMoney(v.debitTotal)));
  rec->set("FCreditTotalText", Variant(platform::FormatMoney(v.creditTotal)));
  rec->set("FBalanced", Variant(v.Balanced()));
  rec->set("FDifference", Variant(v.Difference()));
  rec->set("FBalanceText", Variant(voucher::BalanceText(v)));
  std::string problems;
  for (const std::string& p : v.problems) problems += (problems.empty() ? "" : "; ") + p;
  rec->set("FProblems", Variant(problems));
  rec->set("FProblemLines", Variant(static_cast<int32_t>(v.ProblemLines())));
  rec->set("FSound", Variant(v.Sound()));
  if (format == Format::kTable) rec->set("Text", Variant(voucher::FormatTable(v)));
  if (format == Format::kJson) rec->set("Text", Variant(voucher::FormatJson(v)));
  return Variant(rec);
}

// Bills are read and checked against the template before the references are loaded, because
// LoadReferences takes those bills. References are read with both the books session and the chart
// session that WithReferenceChart opens from props.
Variant Preview(soci::session& sql, const std::string& props, const TemplateSpec& spec,
                const std::vector<std::string>& numbers, Format format) {
  const std::vector<db::BillRow> bills = BillsFor(sql, spec, numbers);
  const voucher::References refs = WithReferenceChart(sql, props, [&](soci::session& chart) {
    return voucher::LoadReferences(sql, chart, spec, bills);
  });
  return VoucherRecord(voucher::MakeVoucher(spec, bills, refs), format);
}

class VoucherPreviewService : public ServiceObject {
 public:
  // The counts 2,2 and 3,4 line up with the arguments each lambda reads; in the last two
  // operations the fourth argument, the format, is optional.
  explicit VoucherPreviewService(const std::string& progId) : ServiceObject(progId) {
    AddOperation("GetSampleBills", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t billType = ArgLong(a, 1, "单据类型");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto result = NewRecord();
        result->set("FBillTypeName", Variant(db::BillTypeName(sql, billType).value_or("")));
        auto bills = NewCollection();
        // Rows are taken by non-const reference so that the number and contract name can be moved
        // into the record instead of copied.
        for (db::BillListRow& b : db::BillsOfType(sql, billType)) {
          auto rec = NewRecord();
          rec->reserve(5);
          rec->append("FBillID", Variant(b.id));
          rec->append("FBillNo", Variant(std::move(b.number)));
          rec->append("FDate", Variant(b.date));
          rec->append("FContractName", Variant(std::move(b.contractName)));
          rec->append("FAmount", Variant(b.amount));
          bills->add(Variant(rec));
        }
        result->set("Bills", Variant(bills));
        return Variant(result);
      });
    });

    AddOperation("MakeVoucher", 3, 4, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      // The template record, the bill numbers and the format are all parsed before the database
      // scope is entered, so bad arguments fail before any query runs.
      const TemplateSpec spec = SpecFromRecord(ArgObject(a, 1, "模板记录", false));
      const std::vector<std::string> numbers = BillNumbers(a, 2);
      const Format format = FormatArg(a, 3);
      return db::WithPropsDatabase(
          props, [&](soci::session& sql) { return Preview(sql, props, spec, numbers, format); });
    });

    AddOperation("MakeStoredVoucher", 3, 4, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string number = ArgText(a, 1, "模板编号");
      const std::vector<std::string> numbers = BillNumbers(a, 2);
      const Format format = FormatArg(a, 3);
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        // The stored template is looked up inside the database scope, since StoredSpec needs the
        // session.
        return Preview(sql, props, StoredSpec(sql, number), numbers, format);
      });
    });
  }
};

}  // namespace

platform::ObjectRef NewVoucherPreview(const std::string& progId) {
  return std::make_shared<VoucherPreviewService>(progId);
}

}  // namespace suite::services
