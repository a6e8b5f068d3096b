#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/variant.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"
#include "tests/suite/template_records.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ListRecord;
using platform::ListSize;
using platform::ObjectRef;
using platform::RecordValue;
using platform::Variant;
// Built on the shared builders, which the ones below overload.
using suite_tests::EntryRecord;
using suite_tests::TemplateRecord;

// An entry as the editor sends it.
struct EntrySpec {
  int32_t source = 2;
  int32_t accId = 13;
  std::string accNum = "5001.01";
  int16_t dc = 1;
  int32_t amountFrom = 1;
  std::string note = "合同编号合同名称";
  std::vector<std::pair<std::string, std::string>> mappings;
};

std::shared_ptr<suite::BrlRecord> EntryRecord(int32_t entryId, const EntrySpec& e) {
  auto aduit = suite::NewCollection();
  for (const auto& [name, field] : e.mappings) {
    aduit->add(Variant(Mapping("005", name, "5", field, 0.0)));
  }
  auto rec = EntryRecord(entryId, e.source, e.accId, e.accNum, e.dc, e.amountFrom, Variant(aduit));
  rec->set("FNote", Variant(e.note));
  return rec;
}

EntrySpec Second() {
  EntrySpec e;
  e.source = 1;
  e.accId = 0;
  e.accNum = "";
  e.dc = 0;
  return e;
}

std::shared_ptr<suite::BrlRecord> TemplateRecord(const std::string& number, int32_t interId,
                                                 const EntrySpec& first, const EntrySpec& second) {
  auto rec = TemplateRecord(number, 1, interId);
  auto entries = suite::NewCollection();
  entries->add(Variant(EntryRecord(0, first)));
  entries->add(Variant(EntryRecord(1, second)));
  rec->set("Entrys", Variant(entries));
  return rec;
}

class HistoryTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (!IsSkipped()) SeedBasics();
  }

  static ObjectRef History() { return Create(platform::class_id::kTemplateHistory); }

  // Saves and hands back the id; the record gets the version the template has now.
  int32_t Save(const ObjectRef& record, bool isNew, const std::string& props = {}) {
    return Call(Writer(), "Save",
                {Variant(props.empty() ? this->props() : props), Variant(isNew), Variant(record)})
        .ToLong();
  }
  int32_t New(const std::string& number, const EntrySpec& first = {},
              const EntrySpec& second = Second()) {
    return Save(TemplateRecord(number, 0, first, second), true);
  }
  // Saves the template `id` with these entries over the version it has now.
  void Change(int32_t id, const std::string& number, const EntrySpec& first,
              const EntrySpec& second = Second()) {
    auto rec = TemplateRecord(number, id, first, second);
    rec->set("FVersion", RecordValue(Load(id), "FVersion"));
    Save(rec, false);
  }
  ObjectRef Load(int32_t id) {
    return Call(Reader(), "Load", {Variant(props()), Variant(id)}).ToObject();
  }
  ObjectRef Versions(int32_t id) {
    return Call(History(), "GetHistory", {Variant(props()), Variant(id)}).ToObject();
  }
  // The versions as "version kind who: summary" lines, newest first.
  std::string VersionLines(int32_t id) {
    const ObjectRef list = Versions(id);
    std::string out;
    for (int32_t i = 1; i <= ListSize(list); ++i) {
      const ObjectRef v = ListRecord(list, i);
      out += RecordValue(v, "FVersion").ToText() + " " + RecordValue(v, "FKind").ToText() + " " +
             RecordValue(v, "FUserName").ToText() + ": " + RecordValue(v, "FSummary").ToText() +
             "\n";
    }
    return out;
  }
  // The change that kept the version listed at `row` (1: newest).
  int32_t ChangeAt(int32_t id, int32_t row) {
    return RecordValue(ListRecord(Versions(id), row), "FChangeID").ToLong();
  }
  // The fields that differ between a kept version and the current one, as
  // "label: this | current" lines.
  std::string Differences(int32_t changeId) {
    const ObjectRef list =
        Call(History(), "Compare", {Variant(props()), Variant(changeId)}).ToObject();
    std::string out;
    for (int32_t i = 1; i <= ListSize(list); ++i) {
      const ObjectRef f = ListRecord(list, i);
      if (!RecordValue(f, "FDiffers").ToBool()) continue;
      out += RecordValue(f, "FField").ToText() + ": " + RecordValue(f, "FThis").ToText() + " | " +
             RecordValue(f, "FCurrent").ToText() + "\n";
    }
    return out;
  }
  int Rows(const std::string& table) {
    int n = 0;
    Sql([&](soci::session& sql) { sql << "SELECT COUNT(*) FROM " + table, soci::into(n); });
    return n;
  }
};

TEST_P(HistoryTest, EveryKindOfChangeIsKeptWithWhoMadeItAndTheTemplateBefore) {
  // Given two templates of one type, A changed, made the default, losing it
  // to B, and deleted
  const int32_t a = New("A");
  EntrySpec changed;
  changed.note = "付款单号";
  Change(a, "A", changed);
  Call(Writer(), "SetDefault", {Variant(PropsFor(2)), Variant(a)});
  const int32_t b = New("B");
  Call(Writer(), "SetDefault", {Variant(props()), Variant(b)});

  // Then A's versions, newest first, tell each change, who made it and what changed
  EXPECT_EQ(VersionLines(a),
            "4 取消默认 管理员: 默认模板 是 → 否\n"
            "3 设为默认 张会计: 默认模板 否 → 是\n"
            "2 修改 管理员: 第1条分录: 摘要公式 合同编号合同名称 → 付款单号\n"
            "1 新增 管理员: 新建模板\n");
  // And the version kept before the save is the template whole as it was
  const ObjectRef first =
      Call(History(), "LoadVersion", {Variant(props()), Variant(ChangeAt(a, 4))}).ToObject();
  EXPECT_EQ(RecordValue(first, "FVersion").ToLong(), 1);
  EXPECT_EQ(RecordValue(ListRecord(RecordValue(first, "Entrys").ToObject(), 1), "FNote").ToText(),
            "合同编号合同名称");
  EXPECT_EQ(
      RecordValue(ListRecord(RecordValue(first, "Entrys").ToObject(), 1), "FAccName").ToText(),
      "开发成本-土建");

  // When A is deleted, the deletion is kept too, and A is listed as deleted
  Call(Writer(), "Delete", {Variant(props()), Variant(a)});
  EXPECT_EQ(VersionLines(a).substr(0, VersionLines(a).find('\n')), " 删除 管理员: 模板已删除");
  const ObjectRef deleted =
      Call(History(), "GetDeleted", {Variant(props()), Variant(int16_t{1}), Variant(int32_t{101})})
          .ToObject();
  ASSERT_EQ(ListSize(deleted), 1);
  EXPECT_EQ(RecordValue(ListRecord(deleted, 1), "FBillNo").ToText(), "A");
  EXPECT_EQ(RecordValue(ListRecord(deleted, 1), "FInterID").ToLong(), a);
  EXPECT_EQ(RecordValue(ListRecord(deleted, 1), "FDeletedBy").ToText(), "管理员");
}

TEST_P(HistoryTest, AWriteThatIsRefusedKeepsNoRecord) {
  const int32_t id = New("A");
  const int kept = Rows("xr_templatehistory");
  // A save over a version another user changed since is refused ...
  auto stale = TemplateRecord("A", id, EntrySpec{}, Second());
  stale->set("FVersion", Variant(int32_t{7}));
  EXPECT_COM_ERROR(Save(stale, false), suite::err::kTemplateChanged, "您的修改没有保存");
  // ... as is a delete of an unknown template: neither leaves a trace.
  EXPECT_COM_ERROR(Call(Writer(), "Delete", {Variant(props()), Variant(int32_t{999})}),
                   suite::err::kNotFound, "模板不存在: 999");
  EXPECT_EQ(Rows("xr_templatehistory"), kept);
  EXPECT_EQ(Rows("xr_historyentry"), 0);
}

TEST_P(HistoryTest, TheComparisonMarksEachFieldThatChanged) {
  struct Case {
    const char* name;
    std::function<void(EntrySpec& first, EntrySpec& second)> change;
    const char* differences;  // as Compare gives them
    const char* summary;      // as the history lists the change
  };
  const Case cases[] = {
      {"account",
       [](EntrySpec& first, EntrySpec&) {
         first.accId = 12;
         first.accNum = "2202";
       },
       "第1条分录 科目: 5001.01 | 2202\n", "第1条分录: 科目 5001.01 → 2202"},
      {"amount source", [](EntrySpec&, EntrySpec& second) { second.amountFrom = 2; },
       "第2条分录 金额来源: 合同金额 | 合同税额\n", "第2条分录: 金额来源 合同金额 → 合同税额"},
      {"direction",
       [](EntrySpec& first, EntrySpec& second) {
         first.dc = 0;
         second.dc = 1;
       },
       "第1条分录 借贷: 借 | 贷\n第2条分录 借贷: 贷 | 借\n",
       "第1条分录: 借贷 借 → 贷; 第2条分录: 借贷 贷 → 借"},
      {"summary", [](EntrySpec& first, EntrySpec&) { first.note = "付款单号"; },
       "第1条分录 摘要公式: 合同编号合同名称 | 付款单号\n",
       "第1条分录: 摘要公式 合同编号合同名称 → 付款单号"},
      {"mapping added",
       [](EntrySpec& first, EntrySpec&) {
         first.mappings = {{"工程项目", "FProjectID"}};
       },
       "第1条分录 核算项目 工程项目:  | FProjectID\n",
       "第1条分录: 核算项目 工程项目 新增 FProjectID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t id = New(std::string("T-") + c.name);
    EntrySpec first, second = Second();
    c.change(first, second);
    Change(id, std::string("T-") + c.name, first, second);
    EXPECT_EQ(Differences(ChangeAt(id, 2)), c.differences);
    EXPECT_EQ(RecordValue(ListRecord(Versions(id), 1), "FSummary").ToText(), c.summary);
  }

  // A mapping changed, then removed.
  EntrySpec mapped;
  mapped.mappings = {{"工程项目", "FProjectID"}};
  const int32_t id = New("M", mapped);
  EntrySpec other = mapped;
  other.mappings = {{"工程项目", "FContractProjectID"}};
  Change(id, "M", other);
  EXPECT_EQ(RecordValue(ListRecord(Versions(id), 1), "FSummary").ToText(),
            "第1条分录: 核算项目 工程项目 FProjectID → FContractProjectID");
  Change(id, "M", EntrySpec{});
  EXPECT_EQ(RecordValue(ListRecord(Versions(id), 1), "FSummary").ToText(),
            "第1条分录: 核算项目 工程项目 删除 FContractProjectID");
  EXPECT_EQ(Differences(ChangeAt(id, 3)), "第1条分录 核算项目 工程项目: FProjectID | \n");
}

TEST_P(HistoryTest, ARestoreIsSavedAgainOverTheCurrentVersionAndRecorded) {
  const int32_t id = New("A");
  EntrySpec changed;
  changed.note = "付款单号";
  Change(id, "A", changed);
  const int32_t kept = ChangeAt(id, 2);  // version 1

  // The kept version comes back as a template record the editor saves again,
  // carrying the version the template has now.
  const ObjectRef restored =
      Call(History(), "LoadVersion", {Variant(props()), Variant(kept)}).ToObject();
  EXPECT_EQ(RecordValue(restored, "FRestoreFrom").ToLong(), kept);
  auto rec = TemplateRecord("A", id, EntrySpec{}, Second());
  rec->set("FRestoreFrom", Variant(kept));

  // A stale restore (the template changed since the window read it) is refused.
  rec->set("FVersion", Variant(int32_t{1}));
  EXPECT_COM_ERROR(Save(rec, false), suite::err::kTemplateChanged, "您的修改没有保存");

  rec->set("FVersion", RecordValue(Load(id), "FVersion"));
  Save(rec, false);
  EXPECT_EQ(
      RecordValue(ListRecord(RecordValue(Load(id), "Entrys").ToObject(), 1), "FNote").ToText(),
      "合同编号合同名称");
  EXPECT_EQ(VersionLines(id).substr(0, VersionLines(id).find('\n')),
            "3 恢复 管理员: 第1条分录: 摘要公式 付款单号 → 合同编号合同名称");
}

TEST_P(HistoryTest, ADeletedTemplateComesBackUnderItsOwnIdAndNumber) {
  const int32_t id = New("A");
  Call(Writer(), "Delete", {Variant(props()), Variant(id)});
  const ObjectRef deleted =
      Call(History(), "GetDeleted", {Variant(props()), Variant(int16_t{1}), Variant(int32_t{101})})
          .ToObject();
  ASSERT_EQ(ListSize(deleted), 1);
  const int32_t deletion = RecordValue(ListRecord(deleted, 1), "FChangeID").ToLong();
  EXPECT_FALSE(
      Call(History(), "NumberInUse", {Variant(props()), Variant("A"), Variant(id)}).ToBool());

  // Brought back as a new save under its own id.
  auto rec = TemplateRecord("A", id, EntrySpec{}, Second());
  rec->set("FRestoreFrom", Variant(deletion));
  EXPECT_EQ(Save(rec, true), id);
  EXPECT_EQ(RecordValue(Load(id), "FVersion").ToLong(), 2);
  EXPECT_EQ(ListSize(Call(History(), "GetDeleted",
                          {Variant(props()), Variant(int16_t{1}), Variant(int32_t{101})})
                         .ToObject()),
            0);
  EXPECT_EQ(VersionLines(id).substr(0, VersionLines(id).find('\n')), "2 恢复 管理员: ");
  // Bringing it back twice is refused.
  EXPECT_COM_ERROR(Save(rec, true), suite::err::kDuplicate, "模板已经存在");
  EXPECT_TRUE(
      Call(History(), "NumberInUse", {Variant(props()), Variant("A"), Variant(0)}).ToBool());
}

VT_ON_BOTH_BACKENDS(HistoryTest);

}  // namespace
}  // namespace suite_tests
