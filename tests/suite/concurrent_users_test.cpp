// Two users working on the same templates at the same moment, each in a
// program of their own: saves over templates loaded a moment earlier, new
// defaults, deletes. Whatever the interleaving, no save overwrites a change
// it did not see, a type keeps at most one default, no template is left half
// written, and whoever must retry is told so in their words.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"
#include "tests/support/child_process.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::Variant;
using testing_support::ChildProcess;

constexpr int kRounds = 60;

// The record an editor sends back for a template it loaded: the same values,
// a name of its own, and the version it loaded.
std::shared_ptr<suite::BrlRecord> Edited(const ObjectRef& loaded, const std::string& name) {
  auto rec = suite::NewRecord();
  for (const char* field : {"FInterID", "FCountPrice", "FTplType", "FBillNo", "FGroupID",
                            "FIsDefault", "FIsSystem", "FBillerID", "FVersion"}) {
    rec->set(field, Get(loaded, "Value", {Variant(field)}));
  }
  rec->set("FName", Variant(name));
  rec->set("FDate", Variant(std::string("2024/05/06 14:05:09")));
  auto entries = suite::NewCollection();
  const ObjectRef stored = Get(loaded, "Value", {Variant("Entrys")}).ToObject();
  for (int32_t i = 1; i <= Get(stored, "Size").ToLong(); ++i) {
    const ObjectRef e = Get(stored, "", {Variant(i)}).ToObject();
    auto entry = suite::NewRecord();
    for (const char* field : {"FEntryID", "FNote", "FAccID", "FAccProperty", "FAmountFrom",
                              "FAccDC", "FReferenceAcct", "FBillType", "FIsMergeEntry", "Aduit"}) {
      entry->set(field, Get(e, "Value", {Variant(field)}));
    }
    entry->set("FAccNum", Get(e, "Value", {Variant("FAccNumber")}));
    entries->add(Variant(entry));
  }
  rec->set("Entrys", Variant(entries));
  return rec;
}

// One user's program: loads a template, waits a moment, saves it under a
// name of its own; now and then makes one the default or deletes one. Each
// save that went through is written to `log` as "id version name loaded",
// with the version it made and the one it had loaded. Returns
// the number of failures that are not one of the answers a user may get
// when another user was quicker.
int User(const std::string& props, const std::string& who, const std::vector<int32_t>& ids,
         const std::string& log, unsigned seed) {
  std::ofstream out(log);
  int unexpected = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int32_t id = ids[rand_r(&seed) % ids.size()];
    try {
      const ObjectRef writer = platform::CreateObject(platform::class_id::kTemplateUpdate);
      if (round % 5 == 3) {
        Call(writer, "SetDefault", {Variant(props), Variant(id)});
      } else if (round == kRounds / 2 && who == "B") {
        Call(writer, "Delete", {Variant(props), Variant(id)});
        out << id << " deleted\n";
      } else {
        const ObjectRef loaded = Call(platform::CreateObject(platform::class_id::kTemplate), "Load",
                                      {Variant(props), Variant(id)})
                                     .ToObject();
        std::this_thread::sleep_for(std::chrono::microseconds(rand_r(&seed) % 3000));
        const std::string name = who + "-" + std::to_string(round);
        auto rec = Edited(loaded, name);
        const int32_t seen = rec->value("FVersion").ToLong();
        Call(writer, "Save", {Variant(props), Variant(false), Variant(rec)});
        out << id << " " << rec->value("FVersion").ToLong() << " " << name << " " << seen << "\n";
      }
    } catch (const platform::ComError& e) {
      const bool quicker = e.number() == suite::err::kTemplateChanged ||
                           e.number() == suite::err::kWriteConflict ||
                           e.number() == suite::err::kDatabaseBusy ||
                           (e.number() == suite::err::kNotFound &&
                            e.description().find("模板") != std::string::npos);
      if (quicker) {
        ++refused;
      } else {
        std::fprintf(stderr, "%s round %d: %d %s\n", who.c_str(), round, e.number(),
                     e.description().c_str());
        ++unexpected;
      }
    }
  }
  std::printf("%s: %d refused because the other user was quicker\n", who.c_str(), refused);
  std::fflush(stdout);
  return unexpected > 90 ? 90 : unexpected;
}

// One user's program keeping the correspondence: each round reads it,
// waits a moment, gives one charge (of its own, or one both users change) a
// new account and saves it with the version read. Each save that went
// through is written to `log` as "charge read made account". Returns the
// number of failures that are not one of the answers a user may get when
// another user was quicker, counting any refusal of a charge of its own.
int CorrespondenceUser(const std::string& props, const std::string& who,
                       const std::vector<std::string>& own, const std::vector<std::string>& shared,
                       const std::string& log, unsigned seed) {
  std::ofstream out(log);
  int unexpected = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const bool mine = round % 2 == 0;
    const std::vector<std::string>& charges = mine ? own : shared;
    const std::string charge = charges[rand_r(&seed) % charges.size()];
    try {
      const ObjectRef read = Call(platform::CreateObject(platform::class_id::kTemplate),
                                  "GetChargeCorrespond", {Variant(props)})
                                 .ToObject();
      const ObjectRef list = Get(read, "Value", {Variant("CostCharge")}).ToObject();
      int32_t version = -1;
      for (int32_t i = 1; i <= Get(list, "Size").ToLong(); ++i) {
        const ObjectRef rec = Get(list, "", {Variant(i)}).ToObject();
        if (Get(rec, "Value", {Variant("FChargeCode")}).ToString() == charge) {
          version = Get(rec, "Value", {Variant("FVersion")}).ToLong();
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(rand_r(&seed) % 3000));
      const std::string account = who + "-" + std::to_string(round);
      auto rec = suite::NewRecord();
      rec->set("FCostChargeCode", Variant(charge));
      rec->set("FChargeCode", Variant(account));
      rec->set("FDescription", Variant(std::string()));
      rec->set("FVersion", Variant(version));
      auto changes = suite::NewCollection();
      changes->add(Variant(rec));
      Call(platform::CreateObject(platform::class_id::kTemplateUpdate), "SaveChargeCorrespond",
           {Variant(props), Variant(changes)});
      out << charge << " " << version << " " << rec->value("FVersion").ToLong() << " " << account
          << "\n";
    } catch (const platform::ComError& e) {
      const bool quicker = e.number() == suite::err::kTemplateChanged ||
                           e.number() == suite::err::kWriteConflict ||
                           e.number() == suite::err::kDatabaseBusy;
      if (quicker && !mine) {
        ++refused;
      } else {
        std::fprintf(stderr, "%s round %d (%s): %d %s\n", who.c_str(), round, charge.c_str(),
                     e.number(), e.description().c_str());
        ++unexpected;
      }
    }
  }
  std::printf("%s: %d refused because the other user was quicker\n", who.c_str(), refused);
  std::fflush(stdout);
  return unexpected > 90 ? 90 : unexpected;
}

class ConcurrentUsersTest : public BackendTest {
 protected:
  ConcurrentUsersTest() : BackendTest(Start::NoDatabase) {}
  void SetUp() override {
    BackendTest::SetUp();
    if (!IsSkipped()) suite::CreateDemoDatabase(path());
  }
  template <typename T>
  std::vector<T> Column(const std::string& query) {
    std::vector<T> values(2000);
    Sql([&](soci::session& sql) { sql << query, soci::into(values); });
    return values;
  }
};

TEST_P(ConcurrentUsersTest, SavesDefaultsAndDeletesAtOnceLoseNothingAndLeaveOneDefault) {
  // The templates both users work on: those of one type and costing method.
  const std::vector<int> ids =
      Column<int>("SELECT finterid FROM xr_template WHERE ftpltype = 101 AND fcountprice = 1");
  ASSERT_GE(ids.size(), 3u);
  std::map<int, std::string> original;
  for (const int id : ids) {
    Sql([&](soci::session& sql) {
      sql << "SELECT fname FROM xr_template WHERE finterid = :id", soci::use(id),
          soci::into(original[id]);
    });
  }
  suite::db::CloseAllDatabases();  // each program opens its own

  const std::vector<int32_t> shared(ids.begin(), ids.end());
  const std::string logA = File("a.log"), logB = File("b.log");
  ChildProcess a([&] { return User(PropsFor(1), "A", shared, logA, 7); });
  ChildProcess b([&] { return User(PropsFor(2), "B", shared, logB, 11); });
  EXPECT_EQ(a.Wait(), 0) << "failures the first user could not understand";
  EXPECT_EQ(b.Wait(), 0) << "failures the second user could not understand";

  // Every save that went through was made over the very version it had
  // loaded (no change was overwritten unseen) and made a version no other
  // save made; the name a template has is that of its last save.
  std::map<int, std::map<int, std::string>> saves;  // id -> version -> name
  std::set<int> deleted;
  for (const std::string& log : {logA, logB}) {
    std::ifstream in(log);
    int id = 0;
    std::string second;
    while (in >> id >> second) {
      if (second == "deleted") {
        deleted.insert(id);
        continue;
      }
      std::string name;
      int loaded = 0;
      in >> name >> loaded;
      EXPECT_EQ(std::stoi(second), loaded + 1)
          << "template " << id << " saved by " << name << " over a change it had not loaded";
      EXPECT_TRUE(saves[id].emplace(std::stoi(second), name).second)
          << "two saves of template " << id << " both made version " << second;
    }
  }
  for (const int id : ids) {
    SCOPED_TRACE("template " + std::to_string(id));
    std::string name;
    int version = 0, count = 0;
    Sql([&](soci::session& sql) {
      sql << "SELECT fname, fversion, COUNT(*) FROM xr_template WHERE finterid = :id"
             " GROUP BY fname, fversion",
          soci::use(id), soci::into(name), soci::into(version), soci::into(count);
    });
    if (deleted.count(id) != 0) {
      EXPECT_EQ(count, 0);
      continue;
    }
    const auto& made = saves[id];
    EXPECT_EQ(name, made.empty() ? original[id] : made.rbegin()->second);
    if (!made.empty()) {
      EXPECT_GE(version, made.rbegin()->first);
    }
  }

  // One default at most per type and costing method; every template whole.
  EXPECT_EQ(Column<int>("SELECT COUNT(*) FROM xr_template WHERE fisdefault <> 0"
                        " GROUP BY ftpltype, CASE WHEN fcountprice = 2 THEN 2 ELSE 1 END"
                        " HAVING COUNT(*) > 1")
                .size(),
            0u);
  EXPECT_EQ(Column<int>("SELECT t.finterid FROM xr_template t WHERE t.ftpltype = 101 AND"
                        " (SELECT COUNT(*) FROM xr_templateentry e WHERE e.finterid = t.finterid)"
                        " <> 2")
                .size(),
            0u)
      << "a template with other than its two entries";
  EXPECT_EQ(Column<int>("SELECT e.finterid FROM xr_templateentry e WHERE NOT EXISTS"
                        " (SELECT 1 FROM xr_template t WHERE t.finterid = e.finterid)")
                .size(),
            0u)
      << "entries without their template";
}

TEST_P(ConcurrentUsersTest, CorrespondenceSavesAtOnceLoseNothingAndChangesOfOwnChargesAllLand) {
  // Each user has charges of their own; both change 05 and 06, which have
  // no account yet, so that their first saves race to add the same rows.
  const std::vector<std::string> ownA{"01", "02"}, ownB{"03", "04"}, shared{"05", "06"};
  suite::db::CloseAllDatabases();  // each program opens its own
  const std::string logA = File("a.log"), logB = File("b.log");
  ChildProcess a([&] { return CorrespondenceUser(PropsFor(1), "A", ownA, shared, logA, 7); });
  ChildProcess b([&] { return CorrespondenceUser(PropsFor(2), "B", ownB, shared, logB, 11); });
  EXPECT_EQ(a.Wait(), 0) << "failures the first user could not understand";
  EXPECT_EQ(b.Wait(), 0) << "failures the second user could not understand";

  // Every save went through over the very version it had read, and made a
  // version no other save made; each charge holds its last save's account.
  std::map<std::string, std::map<int, std::string>> saves;  // charge -> version -> account
  for (const std::string& log : {logA, logB}) {
    std::ifstream in(log);
    std::string charge, account;
    int read = 0, made = 0;
    while (in >> charge >> read >> made >> account) {
      EXPECT_EQ(made, read + 1) << charge << " saved by " << account << " over a change unseen";
      EXPECT_TRUE(saves[charge].emplace(made, account).second)
          << "two saves of " << charge << " both made version " << made;
    }
  }
  for (const char* code : {"01", "02", "03", "04", "05", "06"}) {
    const std::string charge = code;
    SCOPED_TRACE(charge);
    std::string account;
    int version = 0;
    Sql([&](soci::session& sql) {
      sql << "SELECT fchargecode, fversion FROM xr_chargecorrespond WHERE fcostchargecode = :c",
          soci::use(charge), soci::into(account), soci::into(version);
    });
    const auto& made = saves[charge];
    ASSERT_FALSE(made.empty()) << "nobody's save of it landed";
    EXPECT_EQ(version, made.rbegin()->first);
    EXPECT_EQ(account, made.rbegin()->second);
  }
  // Of their own charges every change landed: half the rounds each.
  int ownSaves = 0;
  for (const char* charge : {"01", "02", "03", "04"}) {
    ownSaves += static_cast<int>(saves[charge].size());
  }
  EXPECT_EQ(ownSaves, kRounds);
}

VT_ON_BOTH_BACKENDS(ConcurrentUsersTest);

}  // namespace
}  // namespace suite_tests
