// Template files between two companies of one chart, through the
// TemplateTransfer service made by ProgID, on both backends: the round trip
// into an empty company, what the preview finds unresolved (with its line),
// templates of the same number (skip, replace, renumber), a replacement of a
// template changed since the preview, and an import that is refused whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/variant.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/db/stored_values.h"
#include "suite/db/template_sets.h"
#include "suite/demo/demo_data.h"
#include "suite/transfer/template_file.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::RecordValue;
using platform::Variant;

// Every template of a database as text, in number order, without ids: what
// the user sees of it (its header, entries and mappings).
std::string TemplatesText(const std::string& database) {
  auto session = suite::db::OpenDatabase(database);
  std::vector<std::string> templates;
  suite::db::ForEachTemplate(*session, std::nullopt, [&](const suite::db::TemplateRow& t) {
    std::string text =
        fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}\n", t.billNo, t.name, t.tplType, t.countPrice,
                    t.groupId, t.isDefault, t.isSystem, suite::db::DateToText(t.date), t.billerId);
    for (const auto& e : t.entries) {
      text += fmt::format("  {}|{}|{}|{}|{}|{}|{}|{}\n", e.accProperty, e.accNumber, e.accDc,
                          e.amountFrom, e.billType, e.note, e.referenceAcct, e.isMergeEntry);
      for (const auto& a : e.aduit) {
        text += fmt::format("    {}|{}|{}|{}|{}\n", a.number, a.name, a.itemClassId, a.fieldName,
                            a.isEntry);
      }
    }
    templates.push_back(text);
  });
  std::sort(templates.begin(), templates.end());
  std::string all;
  for (const auto& t : templates) all += t;
  return all;
}

// The line of the file where `anchor` first stands, from 1.
int LineOf(const std::string& text, const std::string& anchor) {
  const std::size_t at = text.find(anchor);
  EXPECT_NE(at, std::string::npos) << anchor;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo company with its templates (the source), and a company of the
// same chart without templates (the target), on one backend.
class TransferTest : public BackendTest {
 protected:
  TransferTest() : BackendTest(Start::NoDatabase) {}
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    suite::CreateDemoDatabase(path());
    if (OnServer()) {
      target_ = std::make_unique<testing_support::ServerDatabase>(*testing_support::TestServer());
      targetPath_ = target_->database();
    } else {
      targetPath_ = File("目标 账套.db");
    }
    suite::CreateDemoDatabase(targetPath_, false);
  }

  std::string TargetProps() const { return "Database={" + targetPath_ + "};UserID=1;UserName=x;"; }

  static ObjectRef Service() { return Create(platform::class_id::kTemplateTransfer); }

  int32_t Export(const std::string& props, const std::string& file, const char* scope = "all",
                 const Variant& what = Variant()) {
    platform::Args args{Variant(props), Variant(file), Variant(scope)};
    if (!what.IsEmpty()) args.push_back(what);
    return Call(Service(), "ExportTemplates", args).ToLong();
  }
  static ObjectRef Preview(const std::string& props, const std::string& file) {
    return Call(Service(), "PreviewImport", {Variant(props), Variant(file)}).ToObject();
  }
  // Imports with one choice per template of the same number (`action`), the
  // preview's version and proposed number with it.
  static ObjectRef Import(const std::string& props, const std::string& file, const ObjectRef& plan,
                          const std::string& action = "skip") {
    const ObjectRef choices = Create(platform::class_id::kBrlCollection);
    const ObjectRef templates = RecordValue(plan, "FTemplates").ToObject();
    for (int32_t i = 1; i <= Get(templates, "Size").ToLong(); ++i) {
      const ObjectRef t = Get(templates, "", {i}).ToObject();
      if (RecordValue(t, "FStatus").ToText() != "same") continue;
      const ObjectRef choice = Create(platform::class_id::kBrlRecord);
      const auto set = [&choice](const char* name, const Variant& value) {
        platform::Put(choice, "Value", value, {Variant(name)});
      };
      set("FIndex", RecordValue(t, "FIndex"));
      set("FAction", Variant(action));
      set("FNewNumber", RecordValue(t, "FSuggestedNumber"));
      set("FExistingVersion", RecordValue(t, "FExistingVersion"));
      Call(choices, "Add", {Variant(choice)});
    }
    return Call(
               Service(), "ImportTemplates",
               {Variant(props), Variant(file), RecordValue(plan, "FFingerprint"), Variant(choices)})
        .ToObject();
  }
  static std::vector<std::string> Statuses(const ObjectRef& plan) {
    std::vector<std::string> out;
    const ObjectRef templates = RecordValue(plan, "FTemplates").ToObject();
    for (int32_t i = 1; i <= Get(templates, "Size").ToLong(); ++i) {
      out.push_back(RecordValue(Get(templates, "", {i}).ToObject(), "FStatus").ToText());
    }
    return out;
  }
  int CountIn(const std::string& database) {
    auto session = suite::db::OpenDatabase(database);
    int n = 0;
    *session << "SELECT COUNT(*) FROM xr_template", soci::into(n);
    return n;
  }

  std::string targetPath_;
  std::unique_ptr<testing_support::ServerDatabase> target_;
};

TEST_P(TransferTest, RoundTripIntoAnEmptyCompanyGivesTheSameTemplates) {
  const std::string file = File("全部 模板.json");
  // Given every template of the demo written to a file
  const int32_t written = Export(props(), file);
  EXPECT_EQ(written, CountIn(path()));
  // When the file is imported into a company of the same chart without templates
  const ObjectRef plan = Preview(TargetProps(), file);
  for (const std::string& status : Statuses(plan)) EXPECT_EQ(status, "add");
  const ObjectRef done = Import(TargetProps(), file, plan);
  // Then it holds the same templates, but for their ids
  EXPECT_EQ(RecordValue(done, "FAdded").ToLong(), written);
  EXPECT_EQ(TemplatesText(targetPath_), TemplatesText(path()));
}

TEST_P(TransferTest, ExportOfOneTypeOrOfChosenTemplates) {
  const std::string file = File("t.json");
  EXPECT_EQ(Export(props(), file, "type", Variant(int32_t{101})), 6);
  EXPECT_NE(FileText(file).find("\"T101-2-03\""), std::string::npos);
  EXPECT_EQ(FileText(file).find("\"T102-"), std::string::npos);
  EXPECT_EQ(Export(props(), file, "ids", Variant("3, 1")), 2);
  const suite::transfer::TemplateFile read = suite::transfer::ReadTemplateFile(file);
  ASSERT_EQ(read.templates.size(), 2u);
  EXPECT_EQ(read.templates[0].number, "T101-1-03");  // in the order asked
  EXPECT_EQ(read.templates[1].number, "T101-1-01");
  EXPECT_COM_ERROR(Export(props(), file, "ids", Variant("1,99999")), suite::err::kNotFound,
                   "99999");
}

// Each reference the target cannot resolve is told with the line where it
// stands, and nothing of the file is written.
TEST_P(TransferTest, UnresolvedReferencesAreToldWithTheirLineAndNothingIsWritten) {
  struct Case {
    const char* name;
    void (*change)(suite::transfer::FileTemplate&);
    const char* anchor;  // the text on the line told
    const char* text;
  };
  using FT = suite::transfer::FileTemplate;
  const Case cases[] = {
      {"account not in the chart", [](FT& t) { t.entries[0].account->number = "9999.99"; },
       "\"account\": {", "第1条分录的科目 9999.99 土建工程 不在本账套的科目表中"},
      {"account that is no detail account",
       [](FT& t) { t.entries[0].account->number = "5001.01.03"; }, "\"account\": {",
       "不是明细科目"},
      {"amount source the type lacks",
       [](FT& t) {
         t.entries[0].amountSource = {99, "没有的金额", 0};
       },
       "\"amountSource\": {", "第1条分录的金额来源 99 没有的金额 不是本类型实际成本的金额来源"},
      {"account source the type lacks",
       [](FT& t) {
         t.entries[0].accountSource = {42, "没有的来源", 0};
       },
       "\"accountSource\": {", "第1条分录的科目来源 42 没有的来源 不是本类型的科目来源"},
      {"bill field the bill lacks",
       [](FT& t) {
         t.entries[0].items[0].fieldCode = "FNoSuchField";
         t.entries[0].items[0].fieldName = "没有的字段";
       },
       "\"items\": [", "取自单据字段 FNoSuchField"},
      {"item class the set lacks",
       [](FT& t) {
         t.entries[0].items[0].classNumber = "999";
         t.entries[0].items[0].className = "没有的类别";
       },
       "\"items\": [", "核算项目类别 999 没有的类别 在本账套中不存在"},
      {"type the set lacks",
       [](FT& t) {
         t.type = {777, "没有的类型", 0};
       },
       "\"type\": {", "事务类型 777 没有的类型 在本账套中不存在"},
      {"voucher group the set lacks",
       [](FT& t) {
         t.group = {88, "没有的字", 0};
       },
       "\"group\": {", "凭证字 88 没有的字 在本账套中不存在"},
  };
  const std::string exported = File("one.json");
  ASSERT_EQ(Export(props(), exported, "ids", Variant("1")), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    suite::transfer::TemplateFile file = suite::transfer::ReadTemplateFile(exported);
    c.change(file.templates[0]);
    const std::string path = File("changed.json");
    suite::transfer::WriteTemplateFile(path, file);
    const std::string text = FileText(path);
    int expectedLine = LineOf(text, c.anchor);
    if (std::string(c.anchor) == "\"items\": [") ++expectedLine;  // the item's own "{"

    const ObjectRef plan = Preview(TargetProps(), path);
    ASSERT_EQ(Statuses(plan), std::vector<std::string>{"unresolved"});
    const ObjectRef t = Get(RecordValue(plan, "FTemplates").ToObject(), "", {1}).ToObject();
    const ObjectRef problems = RecordValue(t, "FProblems").ToObject();
    ASSERT_GE(Get(problems, "Size").ToLong(), 1);
    const ObjectRef first = Get(problems, "", {1}).ToObject();
    EXPECT_NE(RecordValue(first, "FText").ToText().find(c.text), std::string::npos)
        << RecordValue(first, "FText").ToText();
    EXPECT_EQ(RecordValue(first, "FLine").ToLong(), expectedLine);
    EXPECT_COM_ERROR(Import(TargetProps(), path, plan), suite::err::kImportRefused,
                     "没有导入任何模板");
    EXPECT_EQ(CountIn(targetPath_), 0);
  }
}

TEST_P(TransferTest, SameNumberIsSkippedReplacedOrRenumbered) {
  const std::string file = File("type 101.json");
  ASSERT_EQ(Export(props(), file, "type", Variant(int32_t{101})), 6);
  const int before = CountIn(path());
  const std::string original = TemplatesText(path());
  struct Case {
    const char* action;
    int added;  // templates more than before
    const char* counter;
  };
  for (const Case& c : {Case{"skip", 0, "FSkipped"}, Case{"replace", 0, "FReplaced"},
                        Case{"renumber", 6, "FRenumbered"}}) {
    SCOPED_TRACE(c.action);
    const ObjectRef plan = Preview(props(), file);
    EXPECT_EQ(Statuses(plan), std::vector<std::string>(6, "same"));
    const ObjectRef done = Import(props(), file, plan, c.action);
    EXPECT_EQ(RecordValue(done, c.counter).ToLong(), 6);
    EXPECT_EQ(CountIn(path()), before + c.added);
  }
  // The replacement wrote what the file holds, the same as what was there;
  // the renumbered copies are not the defaults of their type.
  const std::string after = TemplatesText(path());
  EXPECT_NE(after.find("T101-1-01-2|合同登记(标准)|101|1|1|0|"), std::string::npos) << after;
  EXPECT_NE(after.find("T101-1-01|合同登记(标准)|101|1|1|1|"), std::string::npos);
  EXPECT_EQ(after.size() > original.size(), true);
}

TEST_P(TransferTest, ReplacingATemplateChangedSinceThePreviewIsRefused) {
  const std::string file = File("one.json");
  ASSERT_EQ(Export(props(), file, "ids", Variant("1")), 1);
  const ObjectRef plan = Preview(props(), file);
  // Another user saves the template after the preview
  Sql([](soci::session& sql) {
    sql << "UPDATE xr_template SET fname = '别人改的', fversion = fversion + 1 WHERE finterid = 1";
  });
  EXPECT_COM_ERROR(Import(props(), file, plan, "replace"), suite::err::kTemplateChanged,
                   "已被其他用户修改");
  std::string name;
  Sql([&name](soci::session& sql) {
    sql << "SELECT fname FROM xr_template WHERE finterid = 1", soci::into(name);
  });
  EXPECT_EQ(name, "别人改的");
}

TEST_P(TransferTest, AnImportRefusedHalfWayWritesNothing) {
  // Given a file of two templates where the second one's chosen new number is
  // the number the first one is added under
  const std::string file = File("two.json");
  ASSERT_EQ(Export(props(), file, "ids", Variant("1,2")), 2);
  suite::transfer::TemplateFile read = suite::transfer::ReadTemplateFile(file);
  read.templates[0].number = "新编号";
  suite::transfer::WriteTemplateFile(file, read);
  const ObjectRef plan = Preview(props(), file);
  EXPECT_EQ(Statuses(plan), (std::vector<std::string>{"add", "same"}));
  const ObjectRef choices = Create(platform::class_id::kBrlCollection);
  const ObjectRef choice = Create(platform::class_id::kBrlRecord);
  platform::Put(choice, "Value", Variant(int32_t{1}), {Variant("FIndex")});
  platform::Put(choice, "Value", Variant("renumber"), {Variant("FAction")});
  platform::Put(choice, "Value", Variant("新编号"), {Variant("FNewNumber")});
  Call(choices, "Add", {Variant(choice)});
  const int before = CountIn(path());
  EXPECT_COM_ERROR(
      Call(Service(), "ImportTemplates",
           {Variant(props()), Variant(file), RecordValue(plan, "FFingerprint"), Variant(choices)}),
      suite::err::kImportRefused, "新编号“新编号”在事务类型 101 中已被使用");
  EXPECT_EQ(CountIn(path()), before);
}

TEST_P(TransferTest, AFileChangedSinceItsPreviewIsRefused) {
  const std::string file = File("one.json");
  ASSERT_EQ(Export(props(), file, "ids", Variant("1")), 1);
  const ObjectRef plan = Preview(TargetProps(), file);
  { std::ofstream(file, std::ios::app) << "\n"; }
  EXPECT_COM_ERROR(Import(TargetProps(), file, plan), suite::err::kImportRefused,
                   "文件在预览之后已改变");
  EXPECT_EQ(CountIn(targetPath_), 0);
}

// On a team's server the database itself refuses an import by a login of
// the reader role, whatever the program asks: nothing is written.
TEST_P(TransferTest, TheServerRefusesAnImportByAReaderLogin) {
  if (!OnServer()) GTEST_SKIP() << "a server's roles";
  const std::string file = File("t.json");
  ASSERT_EQ(Export(props(), file, "type", Variant(int32_t{101})), 6);
  const std::string reader =
      "Database={" + target_->Login("wang", 1, false) + "};UserID=1;UserName=x;";
  const ObjectRef plan = Preview(reader, file);  // reading is allowed
  EXPECT_EQ(Statuses(plan), std::vector<std::string>(6, "add"));
  EXPECT_THROW(Import(reader, file, plan), platform::ComError);
  EXPECT_EQ(CountIn(targetPath_), 0);
  // The writer role's login of the same user imports.
  const std::string writer =
      "Database={" + target_->Login("zhang", 1, true) + "};UserID=1;UserName=x;";
  EXPECT_EQ(RecordValue(Import(writer, file, Preview(writer, file)), "FAdded").ToLong(), 6);
}

VT_ON_BOTH_BACKENDS(TransferTest);

}  // namespace
}  // namespace suite_tests
