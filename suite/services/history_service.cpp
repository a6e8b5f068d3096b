// The template history service: the versions of a template, each beside the
// current one, and the deleted templates of a type. It only reads: a
// version is brought back by the template data service's Save with
// "FRestoreFrom", through the editor's own checks.

#include <memory>
#include <optional>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/history.h"
#include "suite/db/soci.h"
#include "suite/db/templates.h"
#include "suite/objects/brl.h"
#include "suite/services/arguments.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"
#include "suite/services/template_compare.h"
#include "suite/services/template_record.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

// One version of a template as the history window lists it.
struct VersionLine {
  const db::TemplateRow* state = nullptr;  // nullptr: the deletion itself
  int32_t changeId = 0;                    // the change that kept it; 0: the current one
  int producer = -1;                       // the change that made it; -1: not recorded
};

// The database's owner on a server: it writes as the company user it names,
// so that user alone says who made a change. "" on SQLite.
std::string OwnerLogin(soci::session& sql) {
  if (db::BackendOf(sql) == db::Backend::kSqlite) return {};
  std::string owner;
  soci::indicator ind = soci::i_ok;
  sql << "SELECT CAST(pg_get_userbyid(relowner) AS VARCHAR) FROM pg_class"
         " WHERE oid = to_regclass('xr_templatehistory')",
      soci::into(owner, ind);
  return ind == soci::i_ok ? owner : std::string();
}

std::shared_ptr<BrlCollection> HistoryList(soci::session& sql, int32_t interId) {
  const std::vector<db::ChangeRow> changes = db::TemplateChanges(sql, interId);
  const std::string owner = OwnerLogin(sql);
  const auto loginShown = [&owner](const std::string& login) {
    return Variant(login == owner ? std::string() : login);
  };
  const std::optional<db::TemplateRow> current = db::LoadTemplate(sql, interId);
  if (changes.empty() && !current) {
    platform::Raise(err::kNotFound, fmt::format("模板不存在: {}", interId));
  }
  std::vector<VersionLine> lines;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const int previous = static_cast<int>(i) - 1;
    if (changes[i].before) lines.push_back({&*changes[i].before, changes[i].changeId, previous});
    if (changes[i].kind == static_cast<int16_t>(db::ChangeKind::kDeleted)) {
      lines.push_back({nullptr, changes[i].changeId, static_cast<int>(i)});
    }
  }
  if (current) lines.push_back({&*current, 0, static_cast<int>(changes.size()) - 1});

  // What a change started from: what it kept, or for a deleted template
  // brought back, what its deletion kept.
  const auto startOf = [&changes](int p) -> const db::TemplateRow* {
    for (int i = p; i >= 0; --i) {
      if (changes[static_cast<std::size_t>(i)].before) {
        return &*changes[static_cast<std::size_t>(i)].before;
      }
      if (i == p && changes[static_cast<std::size_t>(i)].kind ==
                        static_cast<int16_t>(db::ChangeKind::kCreated)) {
        return nullptr;
      }
    }
    return nullptr;
  };
  const int32_t tplType = current                 ? current->tplType
                          : changes.back().before ? changes.back().before->tplType
                                                  : 0;
  const FieldNames names(sql, tplType);

  auto list = NewCollection();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    auto rec = NewRecord();
    rec->set("FChangeID", Variant(line->changeId));
    rec->set("FCurrent", Variant(line->changeId == 0));
    if (line->state == nullptr) {
      // The deletion: what it kept is the version listed below it.
      const db::ChangeRow& c = changes[static_cast<std::size_t>(line->producer)];
      rec->set("FVersion", Variant());
      rec->set("FAt", Variant(c.at));
      rec->set("FUserName", Variant(c.userName));
      rec->set("FLogin", loginShown(c.login));
      rec->set("FKind", Variant(std::string(db::ChangeKindName(c.kind))));
      rec->set("FSummary", Variant(std::string("模板已删除")));
      list->add(Variant(rec));
      continue;
    }
    rec->set("FVersion", Variant(line->state->version));
    if (line->producer >= 0) {
      const db::ChangeRow& c = changes[static_cast<std::size_t>(line->producer)];
      rec->set("FAt", Variant(c.at));
      rec->set("FUserName", Variant(c.userName));
      rec->set("FLogin", loginShown(c.login));
      rec->set("FKind", Variant(std::string(db::ChangeKindName(c.kind))));
      const db::TemplateRow* start = startOf(line->producer);
      rec->set("FSummary", Variant(start ? ChangeSummary(*start, *line->state, names)
                                         : std::string("新建模板")));
    } else {
      // Made before changes were recorded: who and when as it keeps them.
      rec->set("FAt", Variant(line->state->modified));
      rec->set("FUserName", Variant(line->state->modifierName));
      rec->set("FLogin", Variant(std::string()));
      rec->set("FKind", Variant(std::string()));
      rec->set("FSummary", Variant(std::string("(更早的修改没有记录)")));
    }
    list->add(Variant(rec));
  }
  return list;
}

db::TemplateRow KeptOrRaise(soci::session& sql, int32_t changeId) {
  std::optional<db::TemplateRow> kept = db::KeptVersion(sql, changeId);
  if (!kept) platform::Raise(err::kNotFound, fmt::format("没有这个版本: {}", changeId));
  return std::move(*kept);
}

class HistoryService : public ServiceObject {
 public:
  explicit HistoryService(const std::string& progId) : ServiceObject(progId) {
    AddOperation("GetHistory", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t interId = ArgLong(a, 1, "模板ID");
      return db::WithPropsDatabase(
          props, [&](soci::session& sql) { return Variant(HistoryList(sql, interId)); });
    });

    // The version a change kept, as Load gives a template (its accounts
    // named), FRestoreFrom holding the change.
    AddOperation("LoadVersion", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t changeId = ArgLong(a, 1, "版本");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        db::TemplateRow kept = KeptOrRaise(sql, changeId);
        NameAccounts(sql, props, kept);
        auto rec = TemplateRecord(kept);
        rec->set("FRestoreFrom", Variant(changeId));
        return Variant(rec);
      });
    });

    // The version a change kept beside the current template, field by field.
    AddOperation("Compare", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t changeId = ArgLong(a, 1, "版本");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        const db::TemplateRow kept = KeptOrRaise(sql, changeId);
        const std::optional<db::TemplateRow> current = db::LoadTemplate(sql, kept.interId);
        const FieldNames names(sql, kept.tplType);
        auto list = NewCollection();
        for (const ComparedField& f :
             CompareTemplates(&kept, current ? &*current : nullptr, names)) {
          auto rec = NewRecord();
          rec->set("FField", Variant(f.label));
          rec->set("FThis", Variant(f.left));
          rec->set("FCurrent", Variant(f.right));
          rec->set("FDiffers", Variant(f.differs));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    AddOperation("GetDeleted", 3, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int16_t countPrice = ArgInteger(a, 1, "计价方法");
      const int32_t tplType = ArgLong(a, 2, "事务类型");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        auto list = NewCollection();
        for (const db::DeletedRow& d : db::DeletedTemplates(sql, countPrice, tplType)) {
          auto rec = NewRecord();
          rec->set("FChangeID", Variant(d.changeId));
          rec->set("FInterID", Variant(d.interId));
          rec->set("FBillNo", Variant(d.billNo));
          rec->set("FName", Variant(d.name));
          rec->set("FDeletedAt", Variant(d.deletedAt));
          rec->set("FDeletedBy", Variant(d.deletedBy));
          rec->set("FVersion", Variant(d.version));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });

    AddOperation("NumberInUse", 3, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string billNo = ArgText(a, 1, "模板编号");
      const int32_t exceptId = ArgLong(a, 2, "模板ID");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        return Variant(db::TemplateNumberInUse(sql, billNo, exceptId));
      });
    });
  }
};

}  // namespace

platform::ObjectRef NewHistoryService(const std::string& progId) {
  return std::make_shared<HistoryService>(progId);
}

}  // namespace suite::services
