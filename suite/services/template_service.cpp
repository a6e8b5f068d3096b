#include <memory>
#include <optional>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/objects/brl.h"
#include "suite/objects/record_set.h"
#include "suite/services/arguments.h"
#include "suite/services/reference_account.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"
#include "suite/services/template_record.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

// Longest description of a cost charge's correspondence, in characters.
constexpr std::size_t kMaxDescriptionLength = 500;

Variant L(int32_t v) {
  return Variant(v);
}
Variant I(int16_t v) {
  return Variant(v);
}

std::shared_ptr<BrlRecord> ChoiceRecord(int32_t id, const std::string& name) {
  auto rec = NewRecord();
  rec->set("ID", L(id));
  rec->set("Name", Variant(name));
  return rec;
}

}  // namespace

// Names the entries' accounts from the chart of the reference account set,
// which may live in this database or in another one.
void NameAccounts(soci::session& sql, const std::string& props, db::TemplateRow& tpl) {
  bool any = false;
  for (const auto& e : tpl.entries) any = any || e.accId != 0;
  if (!any) return;
  WithReferenceChart(sql, props, [&tpl](soci::session& chart) {
    for (auto& e : tpl.entries) {
      if (e.accId == 0) continue;
      if (const auto account = db::AccountById(chart, e.accId)) e.accName = account->name;
    }
  });
}

std::shared_ptr<BrlRecord> TemplateRecord(const db::TemplateRow& tpl) {
  auto rec = NewRecord();
  rec->set("FInterID", L(tpl.interId));
  rec->set("FBillNo", Variant(tpl.billNo));
  rec->set("FName", Variant(tpl.name));
  rec->set("FTplType", L(tpl.tplType));
  rec->set("FTplTypeName", Variant(tpl.tplTypeName));
  rec->set("FCountPrice", I(tpl.countPrice));
  rec->set("FGroupID", L(tpl.groupId));
  rec->set("FIsDefault", I(tpl.isDefault));
  rec->set("FIsSystem", I(tpl.isSystem));
  rec->set("FDate", Variant(tpl.date));
  rec->set("FBillerID", L(tpl.billerId));
  rec->set("FBillerName", Variant(tpl.billerName));
  // Given back with the save, so that a template changed by someone else
  // since it was loaded is not overwritten.
  rec->set("FVersion", L(tpl.version));
  auto entries = NewCollection();
  for (const auto& e : tpl.entries) {
    auto entry = NewRecord();
    entry->set("FEntryID", L(e.entryId));
    entry->set("FAccProperty", L(e.accProperty));
    entry->set("FAccID", L(e.accId));
    entry->set("FAccNumber", Variant(e.accNumber));
    entry->set("FAccName", Variant(e.accName));
    entry->set("FAccDC", I(e.accDc));
    entry->set("FAmountFrom", L(e.amountFrom));
    entry->set("FBillType", L(e.billType));
    entry->set("FSampleAmount", I(e.sampleAmount));
    entry->set("FNote", Variant(e.note));
    entry->set("FReferenceAcct", Variant(e.referenceAcct));
    entry->set("FIsMergeEntry", L(e.isMergeEntry));
    auto aduit = NewCollection();
    for (const auto& a : e.aduit) {
      auto item = NewRecord();
      item->set("Number", Variant(a.number));
      item->set("Name", Variant(a.name));
      item->set("ItemClassID", Variant(a.itemClassId));
      item->set("FieldName", Variant(a.fieldName));
      item->set("FIsEntry", Variant(a.isEntry));
      aduit->add(Variant(item));
    }
    entry->set("Aduit", Variant(aduit));
    entries->add(Variant(entry));
  }
  rec->set("Entrys", Variant(entries));
  return rec;
}

namespace {

// The longest texts the database keeps, in characters.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxNote = 2000;

// What a save sends: the template, and the version it was loaded at when
// the caller says (older callers do not).
struct SaveRequest {
  db::TemplateRow tpl;
  std::optional<int32_t> loadedVersion;
  // "FRestoreFrom": the recorded change whose kept version this save brings
  // back (the history window's restore); the save is recorded as a restore.
  bool restoring = false;
};

// Reads the whole record before anything is written, so that a bad value
// anywhere in it stores nothing.
SaveRequest TemplateFromRecord(const platform::ObjectRef& record) {
  const RecordReader r(record, "模板记录");
  SaveRequest request;
  db::TemplateRow& tpl = request.tpl;
  tpl.interId = r.Long("FInterID");
  tpl.countPrice = r.Integer("FCountPrice");
  tpl.tplType = r.Long("FTplType");
  tpl.billNo = r.Text("FBillNo", kMaxText, "模板编号");
  tpl.groupId = r.Long("FGroupID");
  tpl.name = r.Text("FName", kMaxText, "模板名称");
  tpl.isDefault = r.Integer("FIsDefault");
  tpl.isSystem = r.Integer("FIsSystem");
  tpl.date = r.DateTime("FDate");
  tpl.billerId = r.Long("FBillerID");
  request.loadedVersion = r.OptionalLong("FVersion");
  request.restoring = r.OptionalLong("FRestoreFrom").value_or(0) != 0;
  const platform::ObjectRef entries = r.List("Entrys");
  if (!entries) {
    platform::Raise(err::kBadRecord, "模板记录的字段“Entrys”没有分录列表");
  }
  const int32_t count = ListSize(entries, "模板记录的分录列表");
  for (int32_t i = 1; i <= count; ++i) {
    const std::string where = fmt::format("第{}条分录", i);
    const RecordReader er(ListRecord(entries, i, "模板记录的分录列表"), where);
    db::EntryRow e;
    e.entryId = er.Long("FEntryID");
    e.note = er.Text("FNote", kMaxNote, where + "的摘要");
    e.accId = er.Long("FAccID");
    e.accNumber = er.Text("FAccNum", kMaxText, where + "的科目代码");
    e.accProperty = er.Long("FAccProperty");
    e.amountFrom = er.Long("FAmountFrom");
    e.accDc = er.Integer("FAccDC");
    e.referenceAcct = er.Text("FReferenceAcct", kMaxText, where + "的参考科目");
    e.billType = er.Long("FBillType");
    e.isMergeEntry = er.Long("FIsMergeEntry");
    if (const platform::ObjectRef aduit = er.List("Aduit")) {
      const std::string listName = where + "的核算项目列表";
      const int32_t n = ListSize(aduit, listName);
      for (int32_t k = 1; k <= n; ++k) {
        const std::string itemWhere = fmt::format("{}的第{}个核算项目", where, k);
        const RecordReader ar(ListRecord(aduit, k, listName), itemWhere);
        db::AduitRow a;
        a.number = ar.Text("Number", kMaxText, itemWhere + "的代码");
        a.name = ar.Text("Name", kMaxText, itemWhere + "的名称");
        a.itemClassId = ar.Text("ItemClassID", kMaxText, itemWhere + "的类别");
        a.fieldName = ar.Text("FieldName", kMaxText, itemWhere + "的取数字段");
        a.isEntry = ar.Double("FIsEntry");
        e.aduit.push_back(std::move(a));
      }
    }
    tpl.entries.push_back(std::move(e));
  }
  return request;
}

// The user who makes a change: "UserID" of the props string (0 when it
// names none: the change is stored all the same); on a server the user the
// login works as, a props string naming another being refused.
db::Change ChangeBy(soci::session& sql, const std::string& props) {
  std::optional<int32_t> named;
  try {
    named = db::Props(props).UserId();
  } catch (const platform::ComError&) {
    named.reset();
  }
  db::Change change;
  change.userId = db::ActingUser(sql, named, db::ShownDatabaseName(db::DatabaseOfProps(props)));
  return change;
}

// Hands the version the template has now back in the record the caller
// sent, so that its next save of the same template goes through. A record
// that cannot take it is left as it is.
void GiveBackVersion(const platform::ObjectRef& record, int32_t version) {
  try {
    platform::Put(record, "Value", L(version), {Variant("FVersion")});
  } catch (const std::exception&) {
    // A record of another make may refuse a value it does not know.
  }
}

// What a correspondence save sends. A list whose records carry "FVersion"
// (the version each charge had when read) holds the changed charges only;
// one without (an older caller) is the whole correspondence.
struct CorrespondenceRequest {
  std::vector<db::CorrespondRow> rows;
  std::vector<int32_t> readVersions;  // with changesOnly, one a row
  bool changesOnly = false;
};

CorrespondenceRequest CorrespondenceFromList(const platform::ObjectRef& list) {
  CorrespondenceRequest request;
  const int32_t n = ListSize(list, "科目对应关系列表");
  for (int32_t i = 1; i <= n; ++i) {
    const RecordReader r(ListRecord(list, i, "科目对应关系列表"),
                         fmt::format("第{}条科目对应关系", i));
    db::CorrespondRow row;
    row.costChargeCode = r.Text("FCostChargeCode");
    row.accountNumber = r.Text("FChargeCode");
    row.description = r.Text("FDescription");
    if (row.costChargeCode.empty()) {
      platform::Raise(err::kBadRecord, fmt::format("{}没有成本科目代码", r.where()));
    }
    if (platform::text::Length(row.description) > kMaxDescriptionLength) {
      platform::Raise(err::kBadRecord,
                      fmt::format("{}的说明超过 {} 个字符", r.where(), kMaxDescriptionLength));
    }
    const std::optional<int32_t> version = r.OptionalLong("FVersion");
    if (i == 1) request.changesOnly = version.has_value();
    if (version.has_value() != request.changesOnly) {
      // Half a list of changes would take the other half for the whole.
      platform::Raise(err::kBadRecord,
                      fmt::format("{}{}“FVersion”: 一个列表的记录要么都带版本, 要么都不带",
                                  r.where(), version ? "带有" : "缺少"));
    }
    if (version) request.readVersions.push_back(*version);
    request.rows.push_back(std::move(row));
  }
  return request;
}

// The version a caller read, given as an optional argument.
std::optional<int32_t> OptionalVersion(const Args& a, std::size_t i) {
  if (a.size() <= i || a[i].IsEmpty() || a[i].IsNull()) return std::nullopt;
  return ArgLong(a, i, "版本");
}

class TemplateService : public ServiceObject {
 public:
  explicit TemplateService(const std::string& progId) : ServiceObject(progId) {
    AddOperation("GetVoucherTplType", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t kind = ArgLong(a, 1, "凭证类型");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto list = NewCollection();
        for (auto& t : db::TypesForVoucherKind(sql, kind)) {
          auto rec = NewRecord();
          rec->reserve(4);
          rec->append("TplType", L(t.tplType));
          rec->append("CountPrice", I(t.countPrice));
          rec->append("Name", Variant(std::move(t.name)));
          rec->append("GroupName", Variant(std::move(t.groupName)));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    AddOperation("GetVchTplList", 3, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int16_t countPrice = ArgInteger(a, 1, "计价方法");
      const int32_t tplType = ArgLong(a, 2, "事务类型");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        std::vector<db::TemplateListRow> listed = db::ListTemplates(sql, countPrice, tplType);
        std::vector<Variant> values;
        values.reserve(listed.size() * 8);
        for (db::TemplateListRow& t : listed) {
          values.emplace_back(L(t.interId));
          values.emplace_back(std::move(t.billNo));
          values.emplace_back(std::move(t.name));
          values.emplace_back(t.date);
          values.emplace_back(std::move(t.billerName));
          values.emplace_back(I(t.isDefault));
          values.emplace_back(I(t.isSystem));
          values.emplace_back(L(t.version));
        }
        // "FVersion" comes back with a delete or a new default, so that a
        // template changed since it was listed is not deleted unseen.
        return Variant(std::make_shared<RecordSet>(
            std::vector<std::string>{"FInterID", "FBillNo", "FName", "FDate", "FBillerName",
                                     "FIsDefault", "FIsSystem", "FVersion"},
            std::move(values)));
      });
    });

    AddOperation("GetVoucherGroup", 1, 1, [](Args& a) {
      return db::WithPropsDatabase(ArgText(a, 0, "参考账套登录信息"), [&](soci::session& sql) {
        auto list = NewCollection();
        for (const auto& g : db::VoucherGroups(sql)) {
          auto rec = NewRecord();
          rec->set("FName", Variant(g.name));
          rec->set("FGroupID", L(g.groupId));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    AddOperation("Load", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t interId = ArgLong(a, 1, "模板ID");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto tpl = db::LoadTemplate(sql, interId);
        if (!tpl) platform::Raise(err::kNotFound, fmt::format("模板不存在: {}", interId));
        NameAccounts(sql, props, *tpl);
        return Variant(TemplateRecord(*tpl));
      });
    });

    AddOperation("GetAccountFrom", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t tplType = ArgLong(a, 1, "事务类型");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto list = NewCollection();
        for (const auto& s : db::AccountSources(sql, tplType)) {
          list->add(Variant(ChoiceRecord(s.id, s.name)));
        }
        return Variant(list);
      });
    });

    AddOperation("GetAmountInfo", 3, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t tplType = ArgLong(a, 1, "事务类型");
      const int16_t countKind = ArgInteger(a, 2, "计价方法");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto list = NewCollection();
        for (const auto& s : db::AmountSources(sql, tplType, countKind)) {
          auto rec = ChoiceRecord(s.id, s.name);
          rec->set("FBillType", L(s.billType));
          rec->set("FSampleAmount", I(s.sampleAmount));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    AddOperation("GetAccount", 1, 1, [](Args& a) {
      return db::WithPropsDatabase(ArgText(a, 0, "参考账套登录信息"), [&](soci::session& sql) {
        // A chart of 300,000 accounts: each record made as it is read, its
        // three values appended without a search for a name it holds.
        auto list = NewCollection();
        db::ForEachAccount(sql,
                           [&list](int32_t id, std::string_view number, std::string_view name) {
                             auto rec = NewRecord();
                             rec->reserve(3);
                             rec->append("ID", L(id));
                             rec->append("Number", Variant(std::string(number)));
                             rec->append("Name", Variant(std::string(name)));
                             list->add(Variant(std::move(rec)));
                           });
        return Variant(list);
      });
    });

    // Only the accounts of some numbers (one number, or an array of them), in
    // the chart's order: a window that shows a few thousand accounts of a
    // chart of 300,000 reads those through the numbers' index. A number the
    // chart lacks gives nothing.
    AddOperation("GetAccountsByNumber", 2, 2, [](Args& a) {
      const std::vector<std::string> numbers = ArgTexts(a, 1, "科目代码");
      return db::WithPropsDatabase(ArgText(a, 0, "参考账套登录信息"), [&](soci::session& sql) {
        auto list = NewCollection();
        for (db::AccountRow& account : db::AccountsByNumber(sql, numbers)) {
          auto rec = NewRecord();
          rec->reserve(3);
          rec->append("ID", L(account.id));
          rec->append("Number", Variant(std::move(account.number)));
          rec->append("Name", Variant(std::move(account.name)));
          list->add(Variant(std::move(rec)));
        }
        return Variant(list);
      });
    });

    AddOperation("GetAuditItem", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "参考账套登录信息");
      const int32_t accountId = ArgLong(a, 1, "科目ID");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto list = NewCollection();
        for (const auto& c : db::ItemClassesOfAccount(sql, accountId)) {
          auto rec = NewRecord();
          rec->set("FName", Variant(c.name));
          rec->set("FNumber", Variant(c.number));
          rec->set("FItemClassID", L(c.itemClassId));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    // The props string comes last here.
    AddOperation("GetAuditFromBill", 3, 3, [](Args& a) {
      const int32_t itemClassId = ArgLong(a, 0, "核算项目类别ID");
      const int32_t billType = ArgLong(a, 1, "单据类型");
      return db::WithPropsDatabase(ArgText(a, 2, "登录信息"), [&](soci::session& sql) {
        auto list = NewCollection();
        for (const auto& f : db::BillFields(sql, itemClassId, billType)) {
          auto rec = NewRecord();
          rec->set("FAuditName", Variant(f.auditName));
          rec->set("FAuditField", Variant(f.auditField));
          rec->set("FIsEntry", I(f.isEntry));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    AddOperation("GetChargeCorrespond", 1, 1, [](Args& a) {
      return db::WithPropsDatabase(ArgText(a, 0, "登录信息"), [&](soci::session& sql) {
        auto charges = NewCollection();
        // Tens of thousands of charges: each record's values appended without
        // a search for a name it holds.
        for (db::ChargeRow& c : db::ChargeCorrespondence(sql)) {
          auto rec = NewRecord();
          rec->reserve(5);
          rec->append("FChargeCode", Variant(std::move(c.chargeCode)));
          rec->append("FChargeName", Variant(std::move(c.chargeName)));
          rec->append("FChargeCode2", Variant(std::move(c.accountNumber)));
          rec->append("FDescription", Variant(std::move(c.description)));
          // Given back with a change, so that another user's is not overwritten.
          rec->append("FVersion", L(c.version));
          charges->add(Variant(std::move(rec)));
        }
        auto result = NewRecord();
        result->set("CostCharge", Variant(charges));
        return Variant(result);
      });
    });

    AddOperation("Save", 3, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const bool isNew = ArgBool(a, 1, "是否新模板");
      const platform::ObjectRef record = ArgObject(a, 2, "模板记录", false);
      const SaveRequest request = TemplateFromRecord(record);
      const db::SavedTemplate saved = db::WithPropsDatabase(props, [&](soci::session& sql) {
        if (!db::TypeName(sql, request.tpl.tplType)) {
          platform::Raise(err::kNotFound, fmt::format("事务类型不存在: {}", request.tpl.tplType));
        }
        return db::SaveTemplate(sql, request.tpl, isNew, ChangeBy(sql, props),
                                request.loadedVersion, request.restoring);
      });
      GiveBackVersion(record, saved.version);
      return L(saved.interId);
    });

    // A third argument, the version the caller listed, refuses a template
    // changed since (older callers send two).
    AddOperation("SetDefault", 2, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t interId = ArgLong(a, 1, "模板ID");
      const std::optional<int32_t> seen = OptionalVersion(a, 2);
      db::WithPropsDatabase(props, [&](soci::session& sql) {
        db::SetDefaultTemplate(sql, interId, ChangeBy(sql, props), seen);
      });
      return Variant();
    });

    AddOperation("Delete", 2, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t interId = ArgLong(a, 1, "模板ID");
      const std::optional<int32_t> seen = OptionalVersion(a, 2);
      db::WithPropsDatabase(props, [&](soci::session& sql) {
        // The login's own user, or refused.
        db::DeleteTemplate(sql, interId, seen, ChangeBy(sql, props));
      });
      return Variant();
    });

    AddOperation("SaveChargeCorrespond", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const platform::ObjectRef list = ArgObject(a, 1, "科目对应关系列表", false);
      const CorrespondenceRequest request = CorrespondenceFromList(list);
      if (!request.changesOnly) {
        db::WithPropsDatabase(props, [&](soci::session& sql) {
          db::ReplaceChargeCorrespondence(sql, request.rows, ChangeBy(sql, props));
        });
        return Variant();
      }
      std::vector<db::CorrespondChange> changes;
      for (std::size_t i = 0; i < request.rows.size(); ++i) {
        changes.push_back(db::CorrespondChange{request.rows[i], request.readVersions[i]});
      }
      const std::vector<int32_t> versions = db::WithPropsDatabase(props, [&](soci::session& sql) {
        return db::SaveCorrespondenceChanges(sql, changes, ChangeBy(sql, props));
      });
      for (std::size_t i = 0; i < versions.size(); ++i) {
        GiveBackVersion(ListRecord(list, static_cast<int32_t>(i + 1), "科目对应关系列表"),
                        versions[i]);
      }
      return Variant();
    });
  }
};

}  // namespace

platform::ObjectRef NewTemplateService(const std::string& progId) {
  return std::make_shared<TemplateService>(progId);
}

}  // namespace suite::services
