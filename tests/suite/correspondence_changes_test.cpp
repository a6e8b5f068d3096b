// Several users changing the correspondence of cost charges: each save sends
// the charges its user changed with the version each was read at. A charge
// changed by someone else since is never overwritten unseen; charges nobody
// touched are never rewritten; changes of different charges all land.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/variant.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::Variant;

// A charge's new account and description, and the version it was read at
// (none: the record of an older caller, which sends the whole list).
std::shared_ptr<suite::BrlRecord> Change(const std::string& charge, const std::string& account,
                                         const std::string& description,
                                         std::optional<int32_t> version) {
  auto rec = suite::NewRecord();
  rec->set("FCostChargeCode", Variant(charge));
  rec->set("FChargeCode", Variant(account));
  rec->set("FDescription", Variant(description));
  if (version) rec->set("FVersion", Variant(*version));
  return rec;
}

class CorrespondenceChangesTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    SeedBasics();  // 01 -> 5001.01 (as an older program stored it), 02 and 03 without
    platform::SetFixedNow(platform::Date::FromParts(2024, 5, 6, 14, 5, 9));
  }
  void TearDown() override {
    platform::SetFixedNow(std::nullopt);
    BackendTest::TearDown();
  }

  // Every charge as "code/account/description@version", as a user reads them.
  std::string Read() {
    const ObjectRef result = Call(Reader(), "GetChargeCorrespond", {Variant(props())}).ToObject();
    const ObjectRef list = Get(result, "Value", {Variant("CostCharge")}).ToObject();
    std::string out;
    for (int32_t i = 1; i <= Get(list, "Size").ToLong(); ++i) {
      const ObjectRef rec = Get(list, "", {Variant(i)}).ToObject();
      const auto field = [&rec](const char* name) {
        return Get(rec, "Value", {Variant(name)}).ToString();
      };
      out += (out.empty() ? "" : " ") + field("FChargeCode") + "/" + field("FChargeCode2") + "/" +
             field("FDescription") + "@" + field("FVersion");
    }
    return out;
  }
  // Sends these records as user `userId` in one save.
  void Save(int userId, const std::vector<std::shared_ptr<suite::BrlRecord>>& records) {
    auto list = suite::NewCollection();
    for (const auto& rec : records) list->add(Variant(rec));
    Call(Writer(), "SaveChargeCorrespond", {Variant(PropsFor(userId)), Variant(list)});
  }
  // Who changed a charge's row last, and when: "user@time", "" without a row.
  std::string Changer(const std::string& charge) {
    std::string out;
    Sql([&](soci::session& sql) {
      int user = 0;
      std::string at;
      sql << "SELECT fmodifierid, fmodified FROM xr_chargecorrespond WHERE fcostchargecode = :c",
          soci::use(charge), soci::into(user), soci::into(at);
      if (sql.got_data()) out = std::to_string(user) + "@" + at;
    });
    return out;
  }
};

TEST_P(CorrespondenceChangesTest, ASaveGivesBackTheNewVersionsSoTheSameWindowSavesAgain) {
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02//@0 03//@0");
  auto first = Change("02", "1002", "银行", 0);
  Save(1, {first});
  EXPECT_EQ(first->value("FVersion"), Variant(int32_t{1}));
  first->set("FDescription", Variant(std::string("银行存款")));
  Save(1, {first});
  EXPECT_EQ(first->value("FVersion"), Variant(int32_t{2}));
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02/1002/银行存款@2 03//@0");
  EXPECT_EQ(Changer("02"), "1@2024-05-06 14:05:09");
}

TEST_P(CorrespondenceChangesTest, AChargeChangedSinceItWasReadIsNotOverwrittenAndNothingIsStored) {
  struct Case {
    const char* name;
    // What user 2 (张会计) saves meanwhile.
    std::shared_ptr<suite::BrlRecord> theirs;
    const char* charge;  // the charge the user changes too
    std::string after;   // what everyone reads afterwards
    std::string message;
  };
  const Case cases[] = {
      {"another account for it", Change("01", "2202", "土地说明", 1), "01",
       "01/2202/土地说明@2 02//@0 03//@0",
       "成本科目“01 土地费用”的对应科目已被张会计在 2024-05-06 14:05:09 修改, 您的修改没有保存。"
       "请关闭后重新打开科目对应关系设置, 再做修改"},
      {"another description", Change("01", "5001.01", "他的说明", 1), "01",
       "01/5001.01/他的说明@2 02//@0 03//@0", "成本科目“01 土地费用”的对应科目已被张会计在 "},
      {"its account taken away", Change("01", "", "", 1), "01", "01//@2 02//@0 03//@0",
       "成本科目“01 土地费用”的对应科目已被张会计在 "},
      {"an account given to a charge that had none", Change("02", "2202", "", 0), "02",
       "01/5001.01/土地说明@1 02/2202/@1 03//@0", "成本科目“02 前期工程费”的对应科目已被张会计在 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Given the correspondence as the user read it
    const std::string read = Read();
    const int32_t version = std::string(c.charge) == "01" ? 1 : 0;
    // When another user saves first, and the user saves a change of the same
    // charge and of another one
    Save(2, {c.theirs});
    EXPECT_COM_ERROR(
        Save(1, {Change("03", "1002", "我的", 0), Change(c.charge, "1002", "我的", version)}),
        suite::err::kTemplateChanged, c.message);
    // Then the other user's change stands and none of the user's is stored
    EXPECT_EQ(Read(), c.after);
    Sql([](soci::session& sql) {
      sql << "DELETE FROM xr_chargecorrespond";
      sql << "INSERT INTO xr_chargecorrespond (fcostchargecode, fchargecode, fdescription)"
             " VALUES ('01', '5001.01', '土地说明')";
    });
    EXPECT_EQ(Read(), read);
  }
}

TEST_P(CorrespondenceChangesTest, UsersChangingDifferentChargesAllKeepTheirChanges) {
  // Given two users who read the same correspondence
  const std::string read = Read();
  EXPECT_EQ(read, "01/5001.01/土地说明@1 02//@0 03//@0");
  // When each saves a change of a charge of their own
  Save(2, {Change("02", "1002", "他的", 0)});
  Save(1, {Change("03", "2202", "我的", 0)});
  // Then both land, and the charge neither touched is not rewritten
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02/1002/他的@1 03/2202/我的@1");
  EXPECT_EQ(Changer("01"), "0@");
  EXPECT_EQ(Changer("02"), "2@2024-05-06 14:05:09");
  EXPECT_EQ(Changer("03"), "1@2024-05-06 14:05:09");
  // A change that undoes nothing (the charge as read) writes nothing, nor
  // does one that another user made already: nothing is overwritten.
  Save(1, {Change("01", "5001.01", "土地说明", 1)});
  EXPECT_EQ(Changer("01"), "0@");
  Save(1, {Change("02", "1002", "他的", 0)});
  EXPECT_EQ(Changer("02"), "2@2024-05-06 14:05:09");
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02/1002/他的@1 03/2202/我的@1");
}

TEST_P(CorrespondenceChangesTest, AWholeListFromAnOlderCallerRewritesOnlyWhatDiffers) {
  // Given a user who read the correspondence
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02//@0 03//@0");
  // When a program that keeps no versions sends the whole mapping twice
  Save(2,
       {Change("01", "5001.01", "土地说明", std::nullopt), Change("02", "1002", "", std::nullopt)});
  EXPECT_EQ(Changer("01"), "0@") << "a charge as it was is not rewritten";
  Save(2, {Change("01", "5001.01", "土地说明", std::nullopt)});
  // Then a charge left out loses its account with a new version, and the
  // user who read it before cannot overwrite that unseen
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02//@2 03//@0");
  EXPECT_COM_ERROR(Save(1, {Change("02", "2202", "", 0)}), suite::err::kTemplateChanged,
                   "成本科目“02 前期工程费”的对应科目已被张会计在 2024-05-06 14:05:09 修改");
  EXPECT_EQ(Read(), "01/5001.01/土地说明@1 02//@2 03//@0");
}

// The version after 2147483647, the largest a Long carries, is 1 again.
TEST_P(CorrespondenceChangesTest, VersionsGoOnPastTheLargestLong) {
  Sql([](soci::session& sql) {
    sql << "UPDATE xr_chargecorrespond SET fversion = 2147483647 WHERE fcostchargecode = '01'";
  });
  EXPECT_EQ(Read(), "01/5001.01/土地说明@2147483647 02//@0 03//@0");
  auto change = Change("01", "1002", "", 2147483647);
  Save(1, {change});
  EXPECT_EQ(change->value("FVersion"), Variant(int32_t{1}));
  EXPECT_EQ(Read(), "01/1002/@1 02//@0 03//@0");
  EXPECT_COM_ERROR(Save(1, {Change("01", "2202", "", 2147483647)}), suite::err::kTemplateChanged,
                   "成本科目“01 土地费用”的对应科目已被管理员在 ");
}

VT_ON_BOTH_BACKENDS(CorrespondenceChangesTest);

}  // namespace
}  // namespace suite_tests
