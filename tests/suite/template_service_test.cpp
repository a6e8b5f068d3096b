/*
 * Exercises the template reader and writer services on both backends through the fixture's
 * Reader() and Writer(), saving records from the template_records builders and reading them back
 * with Load, GetVchTplList and GetVoucherTplType. Tests count table rows through Sql to show what
 * a call stored or left alone. Tests that loop over cases clear the template tables between them,
 * because SetUp seeds the basics only once per test. The version tests check that Load returns
 * FVersion, that each change raises it, and that a save, delete or default sent with an older
 * version is refused with kTemplateChanged. The last tests rebuild an older schema and close all
 * databases, so the next call opens the database again and must bring it up to date.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <regex>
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
#include "tests/support/fake_object.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ListRecord;
using platform::ListSize;
using platform::ObjectRef;
using platform::RecordValue;
using platform::Variant;
using platform::VarType;

// Quotes, a semicolon, an SQL statement, a comment marker and Chinese text in one value. Saved
// into any text field, it must come back unchanged and must not run.
constexpr const char* kHostile = "O'Brien \"引号\"; '; DROP TABLE xr_template; -- 模板";

// Reads the record's "Entrys" value through its Value member: the list of entry records.
ObjectRef Entrys(const ObjectRef& tpl) {
  return Get(tpl, "Value", {Variant("Entrys")}).ToObject();
}

// Takes back what the schema's steps after the third added, as a database of
// the program before them has it.
void UndoLaterSteps(soci::session& sql) {
  // Returns the tables to the layout they had before later schema steps. Callers then set
  // xr_schema.fversion to the step they stand at, so the next opening reruns the later steps.
  for (const char* column : {"fversion", "fmodifierid", "fmodified"}) {
    sql << std::string("ALTER TABLE xr_chargecorrespond DROP COLUMN ") + column;
  }
  for (const char* column : {"fmodifierid", "fmodified"}) {
    sql << std::string("ALTER TABLE xr_sysprofile DROP COLUMN ") + column;
  }
  sql << "DROP TABLE xr_database";
  sql << "DROP TABLE xr_login";
  for (const char* table :
       {"xr_billamount", "xr_billitem", "xr_billtext", "xr_bill", "xr_billtype", "xr_item"}) {
    sql << std::string("DROP TABLE ") + table;
  }
  for (const char* table : {"xr_templatehistory", "xr_historyentry", "xr_historyaduit"}) {
    sql << std::string("DROP TABLE ") + table;
  }
  // Removes the key row that a later step adds, so no trace of that step is left.
  sql << "DELETE FROM xr_key WHERE fname = 'templatechange'";
}

class TemplateServiceTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // Skipped backends get no seed data, and the test body skips too.
    if (!IsSkipped()) SeedBasics();
  }

  int32_t Save(const ObjectRef& record, bool isNew = true) {
    // isNew false means an update of the template whose FInterID the record carries. The returned
    // long is the template's id.
    return Call(Writer(), "Save", {Variant(props()), Variant(isNew), Variant(record)}).ToLong();
  }
  ObjectRef Load(int32_t id) {
    return Call(Reader(), "Load", {Variant(props()), Variant(id)}).ToObject();
  }
  // The template list of a type and method as "FBillNo:FIsDefault" items.
  std::string List(int16_t countPrice, int32_t type = 101) {
    const ObjectRef rs =
        Call(Reader(), "GetVchTplList", {Variant(props()), Variant(countPrice), Variant(type)})
            .ToObject();
    std::string out;
    // Walks the record set to EOF. No templates gives an empty string, as the type-201 check
    // relies on.
    while (!Get(rs, "EOF").ToBool()) {
      out += (out.empty() ? "" : " ") + Get(rs, "", {Variant("FBillNo")}).ToString() + ":" +
             Get(rs, "", {Variant("FIsDefault")}).ToString();
      Call(rs, "MoveNext");
    }
    return out;
  }
  int Rows(const std::string& table) {
    int n = 0;
    // The table name is joined into the SQL text, so only names written in the tests are passed
    // here.
    Sql([&](soci::session& sql) { sql << "SELECT COUNT(*) FROM " + table, soci::into(n); });
    return n;
  }
};

TEST_P(TemplateServiceTest, SaveThenLoadKeepsEveryValueVerbatim) {
  // Given a template full of quotes, semicolons, SQL and Chinese text
  auto rec = TemplateRecord(kHostile, 2);
  rec->set("FName", Variant(std::string(kHostile) + "名称"));
  auto aduit = suite::NewCollection();
  aduit->add(Variant(Mapping("005", "工程'项目", "5", kHostile, 1)));
  // A field name of '#' signs must also be stored as given.
  aduit->add(Variant(Mapping("004", "供应商", "4", "#####", 0)));
  auto entries = suite::NewCollection();
  // The account number differs from the chart's number for account 13. The load shows that the
  // stored number is kept while the name is looked up by the id.
  auto first = EntryRecord(0, 2, 13, "5001.01'旧", 1, 1, Variant(aduit));
  first->set("FNote", Variant(std::string(kHostile)));
  first->set("FReferenceAcct", Variant(std::string("参考;科目")));
  first->set("FIsMergeEntry", Variant(int32_t{1}));
  first->set("FBillType", Variant(int32_t{2}));
  entries->add(Variant(first));
  // Amount source 11 under planned cost has sample amount 50, as checked after the load.
  entries->add(Variant(EntryRecord(1, 1, 0, "", 0, 11)));
  rec->set("Entrys", Variant(entries));

  // When it is saved and loaded again
  const int32_t id = Save(rec);
  const ObjectRef tpl = Load(id);

  // Then every value comes back as it was sent, with the types the editor reads
  const struct {
    const char* name;
    Variant expected;
  } header[] = {
      {"FInterID", Variant(id)},
      {"FBillNo", Variant(std::string(kHostile))},
      {"FName", Variant(std::string(kHostile) + "名称")},
      {"FTplType", Variant(int32_t{101})},
      {"FTplTypeName", Variant(std::string("合同登记"))},
      {"FCountPrice", Variant(int16_t{2})},
      {"FGroupID", Variant(int32_t{1})},
      {"FIsDefault", Variant(int16_t{0})},
      {"FIsSystem", Variant(int16_t{0})},
      {"FDate", Variant(platform::Date::FromParts(2024, 5, 6, 14, 5, 9))},
      {"FBillerID", Variant(int32_t{2})},
      {"FBillerName", Variant(std::string("张会计"))},
  };
  for (const auto& h : header) {
    SCOPED_TRACE(h.name);
    // Describe prints what actually came back, type included, when the values differ.
    EXPECT_EQ(RecordValue(tpl, h.name), h.expected) << RecordValue(tpl, h.name).Describe();
  }
  const ObjectRef list = Entrys(tpl);
  ASSERT_EQ(ListSize(list), 2);
  const ObjectRef e1 = ListRecord(list, 1);
  const struct {
    const char* name;
    Variant expected;
  } entry[] = {
      {"FEntryID", Variant(int32_t{0})},
      {"FAccProperty", Variant(int32_t{2})},
      {"FAccID", Variant(int32_t{13})},
      // The number stays the one stored; the name comes from the chart.
      {"FAccNumber", Variant(std::string("5001.01'旧"))},
      {"FAccName", Variant(std::string("开发成本-土建"))},
      {"FAccDC", Variant(int16_t{1})},
      {"FAmountFrom", Variant(int32_t{1})},
      {"FBillType", Variant(int32_t{2})},
      {"FNote", Variant(std::string(kHostile))},
      {"FReferenceAcct", Variant(std::string("参考;科目"))},
      {"FIsMergeEntry", Variant(int32_t{1})},
  };
  for (const auto& f : entry) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(RecordValue(e1, f.name), f.expected) << RecordValue(e1, f.name).Describe();
  }
  // The sample amount is the one of the amount source for the planned-cost method.
  EXPECT_EQ(RecordValue(ListRecord(list, 2), "FSampleAmount"), Variant(int16_t{50}));
  // The second entry has no account, so its name loads as empty text.
  EXPECT_EQ(RecordValue(ListRecord(list, 2), "FAccName"), Variant(std::string()));

  const ObjectRef mapping = RecordValue(e1, "Aduit").ToObject();
  ASSERT_EQ(ListSize(mapping), 2);
  const ObjectRef m1 = ListRecord(mapping, 1);
  EXPECT_EQ(RecordValue(m1, "Number").ToString(), "005");
  EXPECT_EQ(RecordValue(m1, "Name").ToString(), "工程'项目");
  EXPECT_EQ(RecordValue(m1, "ItemClassID").ToLong(), 5);
  EXPECT_EQ(RecordValue(m1, "FieldName").ToString(), kHostile);
  // The double that the mapping dialog sent comes back as a double.
  EXPECT_EQ(RecordValue(m1, "FIsEntry"), Variant(1.0));
  EXPECT_EQ(RecordValue(ListRecord(mapping, 2), "FieldName").ToString(), "#####");
  // An entry saved with no mapping list loads with an empty one, not a missing one.
  EXPECT_EQ(ListSize(RecordValue(ListRecord(list, 2), "Aduit").ToObject()), 0);

  // And the SQL in the text ran nowhere
  EXPECT_EQ(Rows("xr_template"), 1);
}

TEST_P(TemplateServiceTest, NewTemplatesGetFreshIdsAndAnUpdateRewritesTheEntries) {
  const int32_t a = Save(TemplateRecord("A"));
  const int32_t b = Save(TemplateRecord("B"));
  EXPECT_NE(a, b);
  EXPECT_GT(a, 0);

  // Update A with one entry and a new name; B stays as it was.
  auto changed = TemplateRecord("A2", 1, a);
  auto one = suite::NewCollection();
  one->add(Variant(EntryRecord(0, 1, 0, "", 0, 2)));
  changed->set("Entrys", Variant(one));
  // The update returns the id it was given and replaces all of A's entries with the single new
  // one.
  EXPECT_EQ(Save(changed, false), a);

  EXPECT_EQ(RecordValue(Load(a), "FBillNo").ToString(), "A2");
  EXPECT_EQ(ListSize(Entrys(Load(a))), 1);
  // Amount source 2 under costing 1 gives sample amount 17.
  EXPECT_EQ(RecordValue(ListRecord(Entrys(Load(a)), 1), "FSampleAmount"), Variant(int16_t{17}));
  EXPECT_EQ(ListSize(Entrys(Load(b))), 2);
  // 1 entry for A plus B's 2 gives 3 rows: the update left no old entries of A behind.
  EXPECT_EQ(Rows("xr_templateentry"), 3);

  // An isNew save ignores the id it carries: the template is another one.
  EXPECT_NE(Save(TemplateRecord("C", 1, a)), a);
}

TEST_P(TemplateServiceTest, ASaveThatFailsMidwayLeavesNothingBehind) {
  // A bad second entry: nothing of the template is stored.
  auto bad = TemplateRecord("BAD");
  auto entries = suite::NewCollection();
  entries->add(Variant(EntryRecord(0, 2, 13, "5001.01", 1, 1)));
  auto second = EntryRecord(1, 1, 0, "", 0, 1);
  // A text where a number belongs; the error must name the second entry and the field.
  second->set("FAccDC", Variant(std::string("借")));
  entries->add(Variant(second));
  bad->set("Entrys", Variant(entries));
  EXPECT_COM_ERROR(Save(bad), suite::err::kBadRecord, "第2条分录的字段“FAccDC”不是数字: 借");
  // The first entry was valid, yet neither it nor the header is stored.
  EXPECT_EQ(Rows("xr_template"), 0);
  EXPECT_EQ(Rows("xr_templateentry"), 0);

  // An update that fails keeps the stored template whole.
  const int32_t id = Save(TemplateRecord("OK"));
  bad->set("FInterID", Variant(id));
  // The update names the stored id, and the bad entry must leave the stored header and both of its
  // entries as they were.
  EXPECT_COM_ERROR(Save(bad, false), suite::err::kBadRecord, "第2条分录");
  EXPECT_EQ(RecordValue(Load(id), "FBillNo").ToString(), "OK");
  EXPECT_EQ(ListSize(Entrys(Load(id))), 2);

  // A failure inside the database after the header and the entries were
  // written (the mapping table is gone) rolls the whole save back.
  Sql([](soci::session& sql) { sql << "DROP TABLE xr_templateaduit"; });
  auto withMapping = TemplateRecord("DB");
  auto mapped = suite::NewCollection();
  auto aduit = suite::NewCollection();
  aduit->add(Variant(Mapping("005", "工程项目", "5", "FProjectID", 0)));
  mapped->add(Variant(EntryRecord(0, 2, 13, "5001.01", 1, 1)));
  mapped->add(Variant(EntryRecord(1, 1, 0, "", 0, 1, Variant(aduit))));
  withMapping->set("Entrys", Variant(mapped));
  EXPECT_COM_ERROR(Save(withMapping), suite::err::kDatabaseError, "数据库操作失败");
  EXPECT_EQ(Rows("xr_template"), 1);
  EXPECT_EQ(Rows("xr_templateentry"), 2);
}

TEST_P(TemplateServiceTest, SaveRefusesBadRecordsWithAClearError) {
  // Each case starts from a record that carries this stored id. For the update cases it is the
  // target; the check after each case shows the stored "S" is never touched.
  const int32_t stored = Save(TemplateRecord("S"));
  struct Case {
    const char* name;
    std::function<void(std::shared_ptr<suite::BrlRecord>&)> spoil;
    bool isNew;
    int32_t number;
    std::string text;
  };
  const Case cases[] = {
      {"unknown id on update",
       [](std::shared_ptr<suite::BrlRecord>& r) { r->set("FInterID", Variant(int32_t{42})); },
       false, suite::err::kNotFound, "模板不存在: 42"},
      {"missing name",
       [](std::shared_ptr<suite::BrlRecord>& r) {
         // A copy without FName replaces the record, which is why spoil takes the pointer by
         // reference.
         auto copy = suite::NewRecord();
         for (const auto& [k, v] : r->fields()) {
           if (k != "FName") copy->set(k, v);
         }
         r = copy;
       },
       true, suite::err::kBadRecord, "模板记录缺少字段“FName”"},
      {"entries not a list",
       [](std::shared_ptr<suite::BrlRecord>& r) { r->set("Entrys", Variant("x")); }, true,
       suite::err::kBadRecord, "模板记录的字段“Entrys”的类型不对"},
      {"date not a date",
       [](std::shared_ptr<suite::BrlRecord>& r) { r->set("FDate", Variant("昨天")); }, true,
       suite::err::kBadRecord, "模板记录的字段“FDate”不是日期: 昨天"},
      {"date out of range",
       [](std::shared_ptr<suite::BrlRecord>& r) {
         // Month 13 is written in date form but is no date, and is refused like other text that is
         // not a date.
         r->set("FDate", Variant("2024/13/01 10:00:00"));
       },
       true, suite::err::kBadRecord, "不是日期"},
      {"costing method too large",
       [](std::shared_ptr<suite::BrlRecord>& r) { r->set("FCountPrice", Variant(int32_t{70000})); },
       true, suite::err::kBadRecord, "模板记录的字段“FCountPrice”超出范围: 70000"},
      // Values too long for the database, named as the user knows them.
      {"number too long",
       [](std::shared_ptr<suite::BrlRecord>& r) {
         // 256 characters, one over the 255 allowed.
         r->set("FBillNo", Variant(std::string(256, 'N')));
       },
       true, suite::err::kBadRecord, "模板编号不能超过 255 个字符"},
      {"name too long",
       [](std::shared_ptr<suite::BrlRecord>& r) {
         std::string name;
         // 256 Chinese characters, again one over the limit in the message.
         for (int i = 0; i < 256; ++i) name += "名";
         r->set("FName", Variant(name));
       },
       true, suite::err::kBadRecord, "模板名称不能超过 255 个字符"},
      {"summary too long",
       [](std::shared_ptr<suite::BrlRecord>& r) {
         auto entries = suite::NewCollection();
         auto entry = EntryRecord(0, 2, 13, "5001.01", 1, 1, Variant());
         // 2001 characters, one over the 2000 allowed for a summary.
         entry->set("FNote", Variant(std::string(2001, 'x')));
         entries->add(Variant(entry));
         r->set("Entrys", Variant(entries));
       },
       true, suite::err::kBadRecord, "第1条分录的摘要不能超过 2000 个字符"},
      {"unknown type",
       [](std::shared_ptr<suite::BrlRecord>& r) { r->set("FTplType", Variant(int32_t{999})); },
       true, suite::err::kNotFound, "事务类型不存在: 999"},
      {"mapping not a record",
       [](std::shared_ptr<suite::BrlRecord>& r) {
         auto entries = suite::NewCollection();
         auto aduit = suite::NewCollection();
         // A text where a mapping record belongs; the error names the entry and the item's place
         // in the list.
         aduit->add(Variant("not a record"));
         entries->add(Variant(EntryRecord(0, 2, 13, "5001.01", 1, 1, Variant(aduit))));
         r->set("Entrys", Variant(entries));
       },
       true, suite::err::kBadRecord, "第1条分录的核算项目列表的第1项不是记录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rec = TemplateRecord("X", 1, stored);
    c.spoil(rec);
    EXPECT_COM_ERROR(Save(rec, c.isNew), c.number, c.text);
    // One row after every case: no refused save adds a template, and none changes the stored one.
    EXPECT_EQ(Rows("xr_template"), 1);
    EXPECT_EQ(RecordValue(Load(stored), "FBillNo").ToString(), "S");
  }
}

TEST_P(TemplateServiceTest, AnyObjectWithValueCanBeSavedAndAMissingMappingIsEmpty) {
  // Given records that are not the suite's own, whose entries carry no mapping
  auto fields = std::make_shared<std::map<std::string, Variant>>();
  // A fake object that answers only the "Value" member, so the service can read fields only
  // through it.
  auto record = std::make_shared<testing_support::FakeObject>("ForeignRecord");
  // The lambda holds the map through the shared pointer, which lets the fields be filled after the
  // entries are built. std::map::at throws for a key the map lacks.
  record->On("Value", [fields](platform::Args& a) { return fields->at(a[0].ToString()); });
  auto entries = suite::NewCollection();
  // A null object as the mapping list, and on the next entry an empty Variant: both must be taken
  // as no mapping.
  auto nothing = EntryRecord(0, 2, 13, "5001.01", 1, 1, Variant(ObjectRef()));
  entries->add(Variant(nothing));
  entries->add(Variant(EntryRecord(1, 1, 0, "", 0, 1, Variant())));
  *fields = {{"FInterID", Variant(0.0)},
             {"FCountPrice", Variant("1")},
             {"FTplType", Variant(int16_t{101})},
             {"FBillNo", Variant(int32_t{7})},
             {"FGroupID", Variant(1.0)},
             {"FName", Variant("外来记录")},
             {"FIsDefault", Variant(false)},
             {"FIsSystem", Variant(int16_t{0})},
             {"FDate", Variant(platform::Date::FromParts(2023, 2, 3, 4, 5, 6))},
             {"FBillerID", Variant(int32_t{1})},
             {"Entrys", Variant(entries)}};

  // When it is saved
  const int32_t id = Save(record);

  // Then it loads with numbers converted and empty mappings
  const ObjectRef tpl = Load(id);
  // The number sent as 7 is stored as text "7", and the costing text as the int16 1.
  EXPECT_EQ(RecordValue(tpl, "FBillNo"), Variant(std::string("7")));
  EXPECT_EQ(RecordValue(tpl, "FCountPrice"), Variant(int16_t{1}));
  EXPECT_EQ(RecordValue(tpl, "FDate"), Variant(platform::Date::FromParts(2023, 2, 3, 4, 5, 6)));
  EXPECT_EQ(ListSize(RecordValue(ListRecord(Entrys(tpl), 1), "Aduit").ToObject()), 0);
  EXPECT_EQ(ListSize(RecordValue(ListRecord(Entrys(tpl), 2), "Aduit").ToObject()), 0);
}

TEST_P(TemplateServiceTest, SetDefaultLeavesOneDefaultPerTypeAndCostingMethod) {
  const int32_t a = Save(TemplateRecord("A"));
  const int32_t b = Save(TemplateRecord("B"));
  auto planned = TemplateRecord("P", 2);
  planned->set("FIsDefault", Variant(int16_t{1}));
  // The default for planned cost, which SetDefault for costing 1 must leave alone.
  Save(planned);

  Call(Writer(), "SetDefault", {Variant(props()), Variant(a)});
  EXPECT_EQ(List(1), "A:1 B:0");
  Call(Writer(), "SetDefault", {Variant(props()), Variant(b)});
  EXPECT_EQ(List(1), "A:0 B:1");
  EXPECT_EQ(List(2), "P:1") << "the planned-cost default is another method's";

  // A template saved as default takes the default from the others.
  auto c = TemplateRecord("C");
  c->set("FIsDefault", Variant(int16_t{1}));
  Save(c);
  // Saving C as default takes the default from B, just as SetDefault does.
  EXPECT_EQ(List(1), "A:0 B:0 C:1");
}

TEST_P(TemplateServiceTest, DeleteRemovesTheTemplateWithItsEntriesAndMappings) {
  auto rec = TemplateRecord("GONE");
  auto entries = suite::NewCollection();
  auto aduit = suite::NewCollection();
  aduit->add(Variant(Mapping("005", "工程项目", "5", "FProjectID", 0)));
  entries->add(Variant(EntryRecord(0, 2, 13, "5001.01", 1, 1, Variant(aduit))));
  entries->add(Variant(EntryRecord(1, 1, 0, "", 0, 1)));
  rec->set("Entrys", Variant(entries));
  const int32_t gone = Save(rec);
  const int32_t kept = Save(TemplateRecord("KEPT"));

  Call(Writer(), "Delete", {Variant(props()), Variant(gone)});

  EXPECT_EQ(List(1), "KEPT:0");
  // Only KEPT's two entries are left, and the deleted entry's mapping went with it.
  EXPECT_EQ(Rows("xr_templateentry"), 2);
  EXPECT_EQ(Rows("xr_templateaduit"), 0);
  EXPECT_EQ(ListSize(Entrys(Load(kept))), 2);
}

TEST_P(TemplateServiceTest, UnknownTemplateIdsAreReported) {
  struct Case {
    const char* member;
    bool update;
  };
  // Members that change data go to the writer, and the error's source names that class.
  const Case cases[] = {{"Load", false}, {"SetDefault", true}, {"Delete", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    try {
      // Id 42 was never saved, since the table starts empty.
      Call(c.update ? Writer() : Reader(), c.member, {Variant(props()), Variant(int32_t{42})});
      ADD_FAILURE() << "no error";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), suite::err::kNotFound);
      EXPECT_EQ(e.description(), "模板不存在: 42");
      EXPECT_EQ(e.source(),
                c.update ? "XRS_VchTemplate.TemplateUpdate" : "XRS_VchTemplate.Template");
    }
  }
}

TEST_P(TemplateServiceTest, ArgumentsOfTheWrongTypeAreRefused) {
  const Variant p(props());
  const Variant object(std::static_pointer_cast<platform::Object>(suite::NewRecord()));
  struct Case {
    const char* name;
    const char* member;
    platform::Args args;
    std::string text;
  };
  const Case cases[] = {
      {"text id", "Load", {p, Variant("abc")}, "参数“模板ID”不是数字: abc"},
      {"object id", "Load", {p, object}, "参数“模板ID”的类型不对: 应为数字"},
      {"empty id", "Load", {p, Variant()}, "参数“模板ID”的类型不对: 应为数字, 实为 Empty"},
      {"missing id", "Load", {p}, "参数个数不对"},
      {"costing method overflows",
       "GetVchTplList",
       {p, Variant(int32_t{40000}), Variant(101)},
       "参数“计价方法”超出范围: 40000"},
      {"props string an object",
       "GetVoucherTplType",
       {object, Variant(0)},
       "参数“登录信息”的类型不对: 应为文本"},
      {"record a text",
       "Save",
       {p, Variant(true), Variant("x")},
       "参数“模板记录”的类型不对: 应为对象"},
      {"no database named", "GetAccount", {Variant("UserID=1;")}, "缺少 Database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Save is the only member here that the writer serves.
    const bool update = std::string(c.member) == "Save";
    // Only the props string without a Database key gives kBadPropsString; every other case is a
    // bad argument.
    const int32_t number = std::string(c.name) == "no database named" ? suite::err::kBadPropsString
                                                                      : suite::err::kBadArgument;
    EXPECT_COM_ERROR(Call(update ? Writer() : Reader(), c.member, c.args), number, c.text);
  }
}

TEST_P(TemplateServiceTest, NumbersArriveAsIntegerLongDoubleOrText) {
  const int32_t id = Save(TemplateRecord("N"));
  // The same id as int16, long, double and text. The int16 cast holds because ids in a fresh table
  // are small.
  for (const Variant& v : {Variant(static_cast<int16_t>(id)), Variant(id),
                           Variant(static_cast<double>(id)), Variant(std::to_string(id))}) {
    SCOPED_TRACE(v.Describe());
    const ObjectRef tpl = Call(Reader(), "Load", {Variant(props()), v}).ToObject();
    EXPECT_EQ(RecordValue(tpl, "FInterID"), Variant(id));
  }
}

TEST_P(TemplateServiceTest, TemplateListIsOrderedByNumberWithTheFieldsTheBrowserReads) {
  // B-2 is saved before A-1, yet the list gives A-1 first, so the order is not that of saving.
  Save(TemplateRecord("B-2"));
  Save(TemplateRecord("A-1"));
  Save(TemplateRecord("PLAN", 2));
  EXPECT_EQ(List(1), "A-1:0 B-2:0");
  EXPECT_EQ(List(2), "PLAN:0");
  // Type 201 has no templates, so the list is empty.
  EXPECT_EQ(List(1, 201), "");

  const ObjectRef rs =
      Call(Reader(), "GetVchTplList", {Variant(props()), Variant(int16_t{1}), Variant(101)})
          .ToObject();
  // The record set is on its first row, A-1; the id and the system flag must have the types the
  // browser reads.
  EXPECT_EQ(Get(rs, "", {Variant("FInterID")}).type(), VarType::Long);
  EXPECT_EQ(Get(rs, "", {Variant("FName")}).ToString(), "模板A-1");
  EXPECT_EQ(Get(rs, "", {Variant("FDate")}),
            Variant(platform::Date::FromParts(2024, 5, 6, 14, 5, 9)));
  EXPECT_EQ(Get(rs, "", {Variant("FBillerName")}).ToString(), "张会计");
  EXPECT_EQ(Get(rs, "", {Variant("FIsSystem")}), Variant(int16_t{0}));
}

TEST_P(TemplateServiceTest, TypeListsFollowTheVoucherKindAndFallBackToKindZero) {
  // Joins each listed type as "group/type/name/costing".
  const auto flatten = [this](int32_t kind) {
    const ObjectRef list =
        Call(Reader(), "GetVoucherTplType", {Variant(props()), Variant(kind)}).ToObject();
    std::string out;
    for (int32_t i = 1; i <= ListSize(list); ++i) {
      const ObjectRef r = ListRecord(list, i);
      out += (out.empty() ? "" : " ") + RecordValue(r, "GroupName").ToString() + "/" +
             RecordValue(r, "TplType").ToString() + "/" + RecordValue(r, "Name").ToString() + "/" +
             RecordValue(r, "CountPrice").ToString();
    }
    return out;
  };
  // Kind 0 lists 付款申请 in two groups.
  EXPECT_EQ(flatten(0),
            "合同/101/合同登记/2 合同/201/付款申请/0 付款申请/201/付款申请/0 结算/301/结算/1");
  EXPECT_EQ(flatten(2), "结算/301/结算/1 合同/101/合同登记/2");
  // Kind 1 has no list of its own, so it gets kind 0's list unchanged.
  EXPECT_EQ(flatten(1), flatten(0)) << "a kind without a list of its own gets kind 0's";
  const ObjectRef first =
      ListRecord(Call(Reader(), "GetVoucherTplType", {Variant(props()), Variant(0)}).ToObject(), 1);
  EXPECT_EQ(RecordValue(first, "TplType").type(), VarType::Long);
  EXPECT_EQ(RecordValue(first, "CountPrice").type(), VarType::Integer);
}

TEST_P(TemplateServiceTest, AccountNamesComeFromTheReferenceAccountSetInAnotherDatabase) {
  // Given a reference account set in another database whose account 13 has another name
  const std::string other = File("参考账套.db");
  CreateEmptyDatabase(other);
  {
    auto session = suite::db::OpenDatabase(other);
    *session << "INSERT INTO xr_account VALUES (13, '5001.01', '参考账套的土建成本')";
  }
  // A name, the "*+*" separator, then a props string naming the other database. Account names are
  // then read from that database, while the account is still found by its id, 13.
  const std::string profile = "参考账套*+*Database={" + other + "};UserID=1;";
  // Stores the value as the RefAccount profile setting that the template load reads.
  Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
       {Variant(props()), Variant("FDC"), Variant("RefAccount"), Variant(profile), Variant("")});

  // When a template with that account is loaded
  const ObjectRef tpl = Load(Save(TemplateRecord("REF")));

  // Then the entry is named from the reference account set
  EXPECT_EQ(RecordValue(ListRecord(Entrys(tpl), 1), "FAccName").ToString(), "参考账套的土建成本");
}

TEST_P(TemplateServiceTest, ARefAccountWithoutTheSeparatorNamesTheAccountsFromThisDatabase) {
  // A value without "*+*" names no other account set, whatever it holds.
  for (const char* value : {"", "参考账套", "Database={不存在.db};"}) {
    SCOPED_TRACE(value);
    Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
         {Variant(props()), Variant("FDC"), Variant("RefAccount"), Variant(value), Variant("")});
    const ObjectRef tpl = Load(Save(TemplateRecord("REF")));
    const ObjectRef entry = ListRecord(Entrys(tpl), 1);
    EXPECT_EQ(RecordValue(entry, "FAccID"), Variant(int32_t{13}));
    EXPECT_EQ(RecordValue(entry, "FAccNumber"), Variant("5001.01"));
    EXPECT_EQ(RecordValue(entry, "FAccName"), Variant("开发成本-土建"));
  }
}

// ---- versions: a template changed by someone else is not overwritten --------

// A "yyyy-mm-dd hh:mm:ss" time in a text.
bool HoldsATime(const std::string& text) {
  // Compiled once, on first use, and shared by every call.
  static const std::regex kTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  return std::regex_search(text, kTime);
}

TEST_P(TemplateServiceTest, EveryChangeOfATemplateRaisesTheVersionItLoadsWith) {
  const int32_t a = Save(TemplateRecord("A"));
  const int32_t b = Save(TemplateRecord("B"));
  // A new template starts at version 1.
  EXPECT_EQ(RecordValue(Load(a), "FVersion"), Variant(int32_t{1}));

  // A save that gives the version back gets the new one in its record, so
  // that the same editor can save again.
  const ObjectRef loaded = Load(a);
  auto edit = TemplateRecord("A", 1, a);
  edit->set("FVersion", RecordValue(loaded, "FVersion"));
  EXPECT_EQ(Save(edit, false), a);
  // The save wrote the new version back into the record it was given, so the same record can be
  // saved again: 2, then 3 after the second save.
  EXPECT_EQ(edit->value("FVersion"), Variant(int32_t{2}));
  edit->set("FName", Variant(std::string("再改一次")));
  EXPECT_EQ(Save(edit, false), a);
  EXPECT_EQ(RecordValue(Load(a), "FVersion"), Variant(int32_t{3}));
  EXPECT_EQ(RecordValue(Load(a), "FName").ToString(), "再改一次");

  // Setting the default changes the template made default and the one that loses it.
  Call(Writer(), "SetDefault", {Variant(props()), Variant(a)});
  EXPECT_EQ(RecordValue(Load(a), "FVersion"), Variant(int32_t{4}));
  Call(Writer(), "SetDefault", {Variant(props()), Variant(a)});
  // Making the current default the default again changes nothing, so the version stays 4.
  EXPECT_EQ(RecordValue(Load(a), "FVersion"), Variant(int32_t{4}))
      << "already the default: no change";
  Call(Writer(), "SetDefault", {Variant(props()), Variant(b)});
  // B taking the default changes A too: A goes from 4 to 5 and B from 1 to 2.
  EXPECT_EQ(RecordValue(Load(a), "FVersion"), Variant(int32_t{5}));
  EXPECT_EQ(RecordValue(Load(b), "FVersion"), Variant(int32_t{2}));

  // A new template starts at 1 whatever version its record carries.
  auto fresh = TemplateRecord("C");
  fresh->set("FVersion", Variant(int32_t{7}));
  EXPECT_EQ(RecordValue(Load(Save(fresh)), "FVersion"), Variant(int32_t{1}));
  // The record sent with 7 is rewritten to 1, the version actually stored.
  EXPECT_EQ(fresh->value("FVersion"), Variant(int32_t{1}));
}

TEST_P(TemplateServiceTest, ASaveOverATemplateChangedSinceItWasLoadedIsRefusedNamingWhoAndWhen) {
  struct Case {
    const char* name;
    // What user 2 (张会计) does meanwhile, given the edited template and another.
    std::function<void(int32_t edited, int32_t other)> meanwhile;
    int32_t number;
    const char* text;
    bool editedIsDefault = true;  // else the other one is
  };
  // The props string of user 2, so the messages name that user as the one who made the change.
  const std::string accountant = PropsFor(2);
  const Case cases[] = {
      {"saved by another user",
       [&](int32_t edited, int32_t) {
         auto theirs = TemplateRecord("T", 1, edited);
         theirs->set("FName", Variant(std::string("张会计的名称")));
         theirs->set("FVersion", RecordValue(Load(edited), "FVersion"));
         Call(Writer(), "Save", {Variant(accountant), Variant(false), Variant(theirs)});
       },
       suite::err::kTemplateChanged, "已被张会计在 "},
      {"made the default by another user",
       [&](int32_t edited, int32_t) {
         Call(Writer(), "SetDefault", {Variant(accountant), Variant(edited)});
       },
       suite::err::kTemplateChanged, "已被张会计在 ", false},
      {"lost the default to another template",
       [&](int32_t, int32_t other) {
         Call(Writer(), "SetDefault", {Variant(accountant), Variant(other)});
       },
       suite::err::kTemplateChanged, "已被张会计在 "},
      {"deleted by another user",
       [&](int32_t edited, int32_t) {
         Call(Writer(), "Delete", {Variant(accountant), Variant(edited)});
       },
       suite::err::kNotFound, "模板“T”已被其他用户删除, 您的修改没有保存"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Given a template the user loaded
    auto first = TemplateRecord("T");
    first->set("FIsDefault", Variant(static_cast<int16_t>(c.editedIsDefault ? 1 : 0)));
    const int32_t edited = Save(first);
    auto second = TemplateRecord("O");
    second->set("FIsDefault", Variant(static_cast<int16_t>(c.editedIsDefault ? 0 : 1)));
    const int32_t other = Save(second);
    // The version and default flag are read before the other user's change, so what is sent below
    // is stale.
    const ObjectRef loaded = Load(edited);
    // When another user changes it, and the user saves what they loaded
    c.meanwhile(edited, other);
    // Row counts after the other user's change; the refused save must leave them as they are.
    const int templates = Rows("xr_template");
    const int entries = Rows("xr_templateentry");
    auto mine = TemplateRecord("T", 1, edited);
    mine->set("FName", Variant(std::string("我的名称")));
    // The loaded default flag is sent back, so a change of the default alone is what makes the
    // record stale.
    mine->set("FIsDefault", RecordValue(loaded, "FIsDefault"));
    mine->set("FVersion", RecordValue(loaded, "FVersion"));
    auto one = suite::NewCollection();
    one->add(Variant(EntryRecord(0, 1, 0, "", 0, 2)));
    mine->set("Entrys", Variant(one));
    // Then the save is refused with what happened, and nothing of it is stored
    try {
      Save(mine, false);
      ADD_FAILURE() << "the save went through";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), c.number) << e.description();
      EXPECT_NE(e.description().find(c.text), std::string::npos) << e.description();
      if (c.number == suite::err::kTemplateChanged) {
        EXPECT_NE(e.description().find("模板“T”"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find("修改, 您的修改没有保存"), std::string::npos)
            << e.description();
        // The message states when the change was made, in the "yyyy-mm-dd hh:mm:ss" form.
        EXPECT_TRUE(HoldsATime(e.description())) << e.description();
      }
    }
    EXPECT_EQ(Rows("xr_template"), templates);
    EXPECT_EQ(Rows("xr_templateentry"), entries);
    if (c.number == suite::err::kTemplateChanged) {
      EXPECT_NE(RecordValue(Load(edited), "FName").ToString(), "我的名称");
      // The stored template keeps its two entries, not the one entry the refused save carried.
      EXPECT_EQ(ListSize(Entrys(Load(edited))), 2);
    }
    // A caller that sends no version (an older editor) still stores as before.
    mine->set("FVersion", Variant());
    if (c.number == suite::err::kTemplateChanged) {
      EXPECT_EQ(Save(mine, false), edited);
      EXPECT_EQ(RecordValue(Load(edited), "FName").ToString(), "我的名称");
    } else {
      EXPECT_COM_ERROR(Save(mine, false), suite::err::kNotFound,
                       "模板不存在: " + std::to_string(edited));
    }
    // Every case saves "T" and "O" again, so the tables are emptied in between. Entries and
    // mappings go before the templates.
    Sql([](soci::session& sql) {
      sql << "DELETE FROM xr_templateentry";
      sql << "DELETE FROM xr_templateaduit";
      sql << "DELETE FROM xr_template";
    });
  }
}

// The version each template has, as the list gives it: "FBillNo@FVersion".
// A delete or a new default sent with the version the list showed is
// refused when the template changed since, naming who changed it and when.
TEST_P(TemplateServiceTest, ADeleteOrDefaultOfATemplateChangedSinceItWasListedIsRefused) {
  const auto versions = [this] {
    const ObjectRef rs =
        Call(Reader(), "GetVchTplList", {Variant(props()), Variant(int16_t{1}), Variant(101)})
            .ToObject();
    std::string out;
    while (!Get(rs, "EOF").ToBool()) {
      out += (out.empty() ? "" : " ") + Get(rs, "", {Variant("FBillNo")}).ToString() + "@" +
             Get(rs, "", {Variant("FVersion")}).ToString();
      Call(rs, "MoveNext");
    }
    return out;
  };
  const std::string accountant = PropsFor(2);
  struct Case {
    const char* name;
    const char* member;
    // What user 2 (张会计) does meanwhile to template `t` (another one is `o`).
    std::function<void(int32_t t, int32_t o)> meanwhile;
    int32_t number;
    std::string text;
  };
  const Case cases[] = {
      {"delete after a save", "Delete",
       [&](int32_t t, int32_t) {
         auto theirs = TemplateRecord("T", 1, t);
         theirs->set("FVersion", RecordValue(Load(t), "FVersion"));
         Call(Writer(), "Save", {Variant(accountant), Variant(false), Variant(theirs)});
       },
       suite::err::kTemplateChanged, "模板“T”已被张会计在 2024-05-06 14:05:09 修改, 没有删除"},
      {"delete after it lost the default", "Delete",
       [&](int32_t, int32_t o) {
         Call(Writer(), "SetDefault", {Variant(accountant), Variant(o)});
       },
       suite::err::kTemplateChanged, "模板“T”已被张会计在 2024-05-06 14:05:09 修改, 没有删除"},
      {"default after a save", "SetDefault",
       [&](int32_t t, int32_t) {
         auto theirs = TemplateRecord("T", 1, t);
         Call(Writer(), "Save", {Variant(accountant), Variant(false), Variant(theirs)});
       },
       suite::err::kTemplateChanged,
       "模板“T”已被张会计在 2024-05-06 14:05:09 修改, 没有设为默认模板"},
      {"default after it lost the default", "SetDefault",
       [&](int32_t, int32_t o) {
         Call(Writer(), "SetDefault", {Variant(accountant), Variant(o)});
       },
       suite::err::kTemplateChanged,
       "模板“T”已被张会计在 2024-05-06 14:05:09 修改, 没有设为默认模板"},
      {"delete after a delete", "Delete",
       [&](int32_t t, int32_t) {
         Call(Writer(), "Delete", {Variant(accountant), Variant(t)});
       },
       suite::err::kNotFound, "模板不存在: "},
      {"default after a delete", "SetDefault",
       [&](int32_t t, int32_t) {
         Call(Writer(), "Delete", {Variant(accountant), Variant(t)});
       },
       suite::err::kNotFound, "模板不存在: "},
  };
  // A fixed time, so the change time in each message is known exactly; it is reset after the loop.
  platform::SetFixedNow(platform::Date::FromParts(2024, 5, 6, 14, 5, 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Given a list the user reads, with "T" the default of its type
    auto first = TemplateRecord("T");
    first->set("FIsDefault", Variant(int16_t{1}));
    const int32_t t = Save(first);
    const int32_t o = Save(TemplateRecord("O"));
    // Listed in number order, both at version 1, the version the user acts on.
    EXPECT_EQ(versions(), "O@1 T@1");
    // When another user changes "T" and the user acts on it as listed
    c.meanwhile(t, o);
    const std::string before = List(1) + " " + versions();
    // The third argument is the version the list showed, 1, which the other user's change has made
    // stale.
    EXPECT_COM_ERROR(Call(Writer(), c.member, {Variant(props()), Variant(t), Variant(int32_t{1})}),
                     c.number, c.text);
    // Then nothing is done; with the version listed now it goes through
    EXPECT_EQ(List(1) + " " + versions(), before);
    if (c.number == suite::err::kTemplateChanged) {
      // Version 2, the one after the single change, lets the same call go through.
      Call(Writer(), c.member, {Variant(props()), Variant(t), Variant(int32_t{2})});
      const bool deleted = std::string(c.member) == "Delete";
      // After a delete no "T:" item is left; after a default, "T" is the default again.
      EXPECT_EQ(List(1).find(deleted ? "T:" : "T:1") != std::string::npos, !deleted) << List(1);
    }
    Sql([](soci::session& sql) {
      sql << "DELETE FROM xr_templateentry";
      sql << "DELETE FROM xr_template";
    });
  }
  platform::SetFixedNow(std::nullopt);
}

// The version after 2147483647, the largest a Long carries, is 1 again: for
// every change that raises it, on both backends.
TEST_P(TemplateServiceTest, VersionsGoOnPastTheLargestLong) {
  struct Case {
    const char* name;
    std::function<void(int32_t edge, int32_t other)> change;  // of template `edge`
  };
  const Case cases[] = {
      {"saved with the version it was loaded at",
       [&](int32_t edge, int32_t) {
         auto rec = TemplateRecord("EDGE", 1, edge);
         // Saved with the largest version, the template goes to 1, and the record gets 1 back.
         rec->set("FVersion", Variant(int32_t{2147483647}));
         Save(rec, false);
         EXPECT_EQ(rec->value("FVersion"), Variant(int32_t{1})) << "the version given back";
       }},
      {"made the default",
       [&](int32_t edge, int32_t) {
         Call(Writer(), "SetDefault", {Variant(props()), Variant(edge)});
       }},
      {"losing the default",
       [&](int32_t edge, int32_t other) {
         // Sets the default by SQL, leaving the version at its largest, so that SetDefault on the
         // other template takes the default away from the edge template.
         Sql([&](soci::session& sql) {
           sql << "UPDATE xr_template SET fisdefault = 1 WHERE finterid = :id", soci::use(edge);
         });
         Call(Writer(), "SetDefault", {Variant(props()), Variant(other)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t edge = Save(TemplateRecord("EDGE"));
    const int32_t other = Save(TemplateRecord("OTHER"));
    Sql([&](soci::session& sql) {
      // Sets the version to the largest long directly, since no run of saves in a test could reach
      // it.
      sql << "UPDATE xr_template SET fversion = 2147483647 WHERE finterid = :id", soci::use(edge);
    });
    EXPECT_EQ(RecordValue(Load(edge), "FVersion"), Variant(int32_t{2147483647}));
    c.change(edge, other);
    // The template opens, at version 1, and a save of what was loaded at the
    // edge is refused as any stale one is.
    EXPECT_EQ(RecordValue(Load(edge), "FVersion"), Variant(int32_t{1}));
    auto stale = TemplateRecord("EDGE", 1, edge);
    // The version read before the change is now stale, since the stored one is 1, and the save is
    // refused like any other stale one.
    stale->set("FVersion", Variant(int32_t{2147483647}));
    EXPECT_COM_ERROR(Save(stale, false), suite::err::kTemplateChanged, "模板“EDGE”已被");
    Sql([](soci::session& sql) {
      sql << "DELETE FROM xr_templateentry";
      sql << "DELETE FROM xr_template";
    });
  }
}

TEST_P(TemplateServiceTest, TheDatabaseItselfKeepsOneDefaultPerTypeAndCostingMethod) {
  const int32_t a = Save(TemplateRecord("A"));
  const int32_t b = Save(TemplateRecord("B"));
  const int32_t planned = Save(TemplateRecord("P", 2));
  Call(Writer(), "SetDefault", {Variant(props()), Variant(a)});
  Call(Writer(), "SetDefault", {Variant(props()), Variant(planned)});
  // Whatever a program sends straight to the database, a second default of
  // the same type and method is refused ...
  Sql([&](soci::session& sql) {
    // A and the planned template are already the defaults of their type and method, so a direct
    // second default for type 101, costing 1 must fail inside the database.
    EXPECT_THROW(
        (sql << "UPDATE xr_template SET fisdefault = 1 WHERE finterid = :id", soci::use(b)),
        soci::soci_error);
  });
  // ... and one of another type or method is not.
  Sql([&](soci::session& sql) {
    // Moving B to type 201 makes it that type's only default, which the database accepts.
    sql << "UPDATE xr_template SET ftpltype = 201, fisdefault = 1 WHERE finterid = :id",
        soci::use(b);
  });
  EXPECT_EQ(List(1), "A:1");
  EXPECT_EQ(List(2), "P:1");
  EXPECT_EQ(List(1, 201), "B:1");
}

TEST_P(TemplateServiceTest, AnOlderDatabaseGetsVersionsAndKeepsItsNewestDefault) {
  // Given a database as the previous version of the program left it, where
  // two programs once made two defaults of one type and method
  Sql([](soci::session& sql) {
    // Drops the indexes of the current schema, the one for defaults among them, so two defaults of
    // one type and method can be stored. It then adds back an index on account numbers.
    for (const char* index :
         {"xr_template_default", "xr_template_list", "xr_tpltypelist_tree", "xr_account_chart",
          "xr_costcharge_list", "xr_chargecorrespond_list"}) {
      sql << std::string("DROP INDEX ") + index;
    }
    sql << "CREATE INDEX xr_account_number ON xr_account (fnumber)";
    for (const char* column : {"fversion", "fmodifierid", "fmodified"}) {
      sql << std::string("ALTER TABLE xr_template DROP COLUMN ") + column;
    }
    UndoLaterSteps(sql);
    // OLD and NEW are both stored as defaults of type 101, costing 1; NEW's date is the later one.
    sql << "INSERT INTO xr_template VALUES (1, 'OLD', '旧', 101, 1, 1, 1, 0, '2020-01-01 "
           "08:00:00', 2)";
    sql << "INSERT INTO xr_template VALUES (2, 'NEW', '新', 101, 1, 1, 1, 0, '2021-01-01 "
           "08:00:00', 2)";
    sql << "INSERT INTO xr_template VALUES (3, 'PLAN', '计划', 101, 2, 1, 1, 0, '2021-01-01 "
           "08:00:00', 2)";
    // Marks the database as standing at schema step 1.
    sql << "UPDATE xr_schema SET fversion = 1";
  });
  // Closing every database makes the next service call open it again and bring it up to date.
  suite::db::CloseAllDatabases();
  // When a service opens it
  EXPECT_EQ(List(1), "NEW:1 OLD:0");
  EXPECT_EQ(List(2), "PLAN:1");
  // Then each template has a version and whoever made it changed it last
  EXPECT_EQ(RecordValue(Load(1), "FVersion"), Variant(int32_t{1}));
  auto stale = TemplateRecord("OLD", 1, 1);
  // Version 0 is older than the 1 that every template now has, so the save is refused. The message
  // names the template's biller and its stored date as who changed it and when.
  stale->set("FVersion", Variant(int32_t{0}));
  EXPECT_COM_ERROR(Save(stale, false), suite::err::kTemplateChanged,
                   "模板“OLD”已被张会计在 2020-01-01 08:00:00 修改");
}

// A version an earlier program let run past 2147483647 (an SQLite file can
// hold it; a server's column cannot) left the template unopenable: the
// migration starts it again at 1.
TEST_P(TemplateServiceTest, AVersionLeftPastTheLargestLongIsRepairedWhenTheDatabaseIsOpened) {
  // A server's integer column cannot hold the value set below, so the case exists only on SQLite.
  if (OnServer()) GTEST_SKIP() << "a server's integer column cannot hold it";
  const int32_t id = Save(TemplateRecord("PAST"));
  Sql([&](soci::session& sql) {
    // 2147483648, one past the largest long, is what the earlier program could leave behind.
    sql << "UPDATE xr_template SET fversion = 2147483648 WHERE finterid = :id", soci::use(id);
  });
  // The load refuses the value as damaged data and names the column and the value.
  EXPECT_COM_ERROR(Load(id), suite::err::kDamagedData, "xr_template.fversion 的值 2147483648");
  Sql([](soci::session& sql) {
    // Takes the database back to schema step 3 and keeps the version column, so the next opening
    // reruns the later steps, which set the version back to 1.
    UndoLaterSteps(sql);
    sql << "UPDATE xr_schema SET fversion = 3";
  });
  suite::db::CloseAllDatabases();
  EXPECT_EQ(RecordValue(Load(id), "FVersion"), Variant(int32_t{1}));
}

VT_ON_BOTH_BACKENDS(TemplateServiceTest);

}  // namespace
}  // namespace suite_tests
