/*
 * Tests the system services that surround templates: stored profile values, access checks against
 * a user's stored rights, the ledger access check that reads the process's login context, and
 * Execute2's read-only queries. Each test runs on SQLite and on PostgreSQL through
 * VT_ON_BOTH_BACKENDS, against a database SeedBasics fills. Calls that read the process context
 * need LogIn first, while checkAccess takes its user from the props it is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/shared_props.h"
#include "suite/db/errors.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::Variant;

class SystemAccessTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // Seeds only when the base SetUp did not skip, since the base returns normally after
    // GTEST_SKIP.
    if (!IsSkipped()) SeedBasics();
  }

  std::string Profile(const std::string& key, const std::string& category = "FDC") {
    return Call(Create(platform::class_id::kSystemInfo), "FetchActuralSysProfileValue",
                {Variant(props()), Variant(category), Variant(key)})
        .ToString();
  }
  void SetProfile(const std::string& key, Variant value, const std::string& category = "FDC") {
    Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
         {Variant(props()), Variant(category), Variant(key), std::move(value), Variant("")});
  }
  // Publishes the login context of this process, as the host does.
  void LogIn(int userId) {
    // Keyed by this process's id, so the ledger check made in this same process finds the user set
    // by the latest LogIn.
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
        Variant(PropsFor(userId)));
  }
  // Summary captions of a type through the application connection.
  std::string Units(const std::string& query) {
    const ObjectRef rs =
        Call(Create(platform::class_id::kAppConnection), "Execute2", {Variant(query)}).ToObject();
    std::string out;
    // Walks the recordset to EOF, joining captions with single spaces; no rows give an empty
    // string.
    while (!Get(rs, "EOF").ToBool()) {
      // The empty property name, with a field name as argument, reads that field of the current
      // row.
      out += (out.empty() ? "" : " ") + Get(rs, "", {Variant("FCaption")}).ToString();
      Call(rs, "MoveNext");
    }
    return out;
  }
};

TEST_P(SystemAccessTest, ProfileValuesAreStoredByCategoryAndKey) {
  // A key never set reads as empty.
  EXPECT_EQ(Profile("ProjectItemCorrespond"), "");
  SetProfile("ProjectItemCorrespond", Variant("5"));
  EXPECT_EQ(Profile("ProjectItemCorrespond"), "5");
  // An integer value reads back as the text "3".
  SetProfile("ProjectItemCorrespond", Variant(int32_t{3}));
  EXPECT_EQ(Profile("ProjectItemCorrespond"), "3");
  // Values are kept per category: the same key under OTHER is still empty.
  EXPECT_EQ(Profile("ProjectItemCorrespond", "OTHER"), "");
  // A value with braces, semicolons and quotes must come back unchanged, not read as a props
  // string.
  const std::string hostile = "账套*+*Database={a;b.db};UserID='1';";
  SetProfile("RefAccount", Variant(hostile));
  EXPECT_EQ(Profile("RefAccount"), hostile);
}

TEST_P(SystemAccessTest, CheckAccessAnswersFromTheStoredRightsOfTheUser) {
  struct Case {
    const char* name;
    int user;
    int32_t mask;
    bool granted;
  };
  // Worked from the seeded rows: user 1 holds 0x1E00000, which covers 0x800000 and 0x1400000
  // (0x1000000 + 0x400000). User 2 holds 0x200000, so 0x600000 fails for the missing 0x400000:
  // every bit asked for must be held.
  const Case cases[] = {
      {"admin deletes", 1, 0x800000, true},
      {"admin edits and corresponds", 1, 0x1400000, true},
      {"accountant creates", 2, 0x200000, true},
      {"accountant edits", 2, 0x400000, false},
      {"accountant creates and edits", 2, 0x600000, false},
      {"unknown user", 9, 0x200000, false},
      // The ledger's right 0x20000 of user 2 is not a template right.
      {"ledger right is another object's", 2, 0x20000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant answer =
        Call(Create(platform::class_id::kAccessCheck), "checkAccess",
             {Variant(PropsFor(c.user)), Variant(int32_t{2157}), Variant(int16_t{12}),
              Variant(c.mask), Variant("XRC_VchTemplate.AccessDenied")});
    EXPECT_EQ(answer, Variant(c.granted));
  }
  // Props without UserID are an error, not a denial.
  EXPECT_COM_ERROR(Call(Create(platform::class_id::kAccessCheck), "checkAccess",
                        {Variant("Database={" + path() + "};"), Variant(2157), Variant(12),
                         Variant(0x200000), Variant("")}),
                   suite::err::kBadPropsString, "缺少 UserID");
}

TEST_P(SystemAccessTest, LedgerAccessCheckUsesTheLoginContextOfTheProcess) {
  struct Case {
    const char* name;
    int user;
    Variant type, id;
    int32_t mask;
    bool granted;
  };
  // Checked against the seeded rows: user 1's row 0/0 holds 0x420000 = 0x400000 + 0x20000 and user
  // 2 has no row there, while at 155/1 only user 2 holds 0x20000.
  const Case cases[] = {
      {"edit right, kind 1", 1, Variant(), Variant(), 0x400000, true},
      {"new right, kind 1", 1, Variant(), Variant(), 0x20000, true},
      {"no edit right, kind 1", 2, Variant(), Variant(), 0x400000, false},
      {"new right, kind 2", 2, Variant(int16_t{155}), Variant(int16_t{1}), 0x20000, true},
      {"no kind-2 right of the kind-1 object", 1, Variant(int16_t{155}), Variant(int16_t{1}),
       0x20000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets the process login before its check.
    LogIn(c.user);
    EXPECT_EQ(
        Call(Create(platform::class_id::kGLData), "AccessCheck", {c.type, c.id, Variant(c.mask)}),
        Variant(c.granted));
  }
}

TEST_P(SystemAccessTest, LedgerAccessCheckWithoutALoginContextIsAnError) {
  // This test never calls LogIn, and the error must name PropsString.
  EXPECT_COM_ERROR(Call(Create(platform::class_id::kGLData), "AccessCheck",
                        {Variant(), Variant(), Variant(0x400000)}),
                   suite::err::kNoLoginContext, "PropsString");
}

TEST_P(SystemAccessTest, Execute2ReadsTheSummaryUnitsOfAType) {
  LogIn(1);
  EXPECT_EQ(Units("Select FCaption from XR_VoucherTNote where finterid=101"), "合同编号 合同名称");
  EXPECT_EQ(Units("Select FCaption from XR_VoucherTNote where finterid=999"), "");
  // Leading blanks, lower case, a semicolon inside quotes and a trailing semicolon still pass as
  // one select, which finds no row.
  EXPECT_EQ(Units("  select FCaption from XR_VoucherTNote where FCaption = 'a;b' ;  "), "");
  // Fields come by name whatever their case.
  const ObjectRef rs = Call(Create(platform::class_id::kAppConnection), "Execute2",
                            {Variant("select finterid, FCaption from XR_VoucherTNote")})
                           .ToObject();
  // FINTERID finds the column selected as finterid.
  EXPECT_EQ(Get(rs, "", {Variant("FINTERID")}), Variant(int32_t{101}));
}

TEST_P(SystemAccessTest, Execute2RefusesAnythingButOneSelect) {
  LogIn(1);
  // A delete, an update, a second statement after a select, a WITH that deletes, an unterminated
  // quote and an empty string must each be refused with kQueryRejected.
  const char* const queries[] = {
      "DELETE FROM XR_VoucherTNote",
      "Select FCaption from XR_VoucherTNote; DELETE FROM XR_VoucherTNote",
      "update XR_VoucherTNote set FCaption = 'x'",
      "WITH x AS (SELECT 1) DELETE FROM XR_VoucherTNote",
      "select 'unterminated",
      "",
  };
  for (const char* q : queries) {
    SCOPED_TRACE(q);
    EXPECT_COM_ERROR(Call(Create(platform::class_id::kAppConnection), "Execute2", {Variant(q)}),
                     suite::err::kQueryRejected, "查询");
  }
  // The notes survived every refused query: type 201's caption still reads back.
  EXPECT_EQ(Units("Select FCaption from XR_VoucherTNote where finterid=201"), "付款单号");
}

// A SELECT that would write (a table made by SELECT INTO, rows locked for an
// update) changes nothing: the server refuses it as a change, SQLite does not
// know it. Afterwards reads and writes go on as before.
TEST_P(SystemAccessTest, Execute2ChangesNothingEvenWithASelectThatWouldWrite) {
  LogIn(1);
  const char* const queries[] = {
      "SELECT * INTO xr_copy FROM XR_VoucherTNote",
      "SELECT FCaption FROM XR_VoucherTNote FOR UPDATE",
  };
  for (const char* q : queries) {
    SCOPED_TRACE(q);
    // PostgreSQL refuses these as changes and quotes the statement; SQLite fails them as a plain
    // database error.
    if (OnServer()) {
      EXPECT_COM_ERROR(Units(q), suite::err::kQueryRejected,
                       std::string("查询语句不能修改数据: ") + q);
    } else {
      EXPECT_COM_ERROR(Units(q), suite::err::kDatabaseError, "数据库操作失败");
    }
  }
  // On either backend no xr_copy table exists afterwards.
  EXPECT_COM_ERROR(Units("select FCaption from xr_copy"), suite::err::kDatabaseError,
                   "数据库操作失败");
  EXPECT_EQ(Units("Select FCaption from XR_VoucherTNote where finterid=101"), "合同编号 合同名称");
  // Writes still work after the refused queries.
  SetProfile("ProjectItemCorrespond", Variant("6"));
  EXPECT_EQ(Profile("ProjectItemCorrespond"), "6");
}

// The statement stays in the log; the user reads what failed and where.
TEST_P(SystemAccessTest, Execute2ReportsASelectTheDatabaseRefusesWithoutTheStatement) {
  LogIn(1);
  try {
    Units("select nothing from no_such_table");
    ADD_FAILURE() << "no error";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), suite::err::kDatabaseError);
    // The whole description is the prefix plus the database path, so the statement itself is not
    // shown.
    EXPECT_EQ(e.description(), "数据库操作失败: " + path());
  }
}

VT_ON_BOTH_BACKENDS(SystemAccessTest);

}  // namespace
}  // namespace suite_tests
