#pragma once

// The whole suite on the demo database, on an SQLite file and on a
// throwaway PostgreSQL database, with the browser shown as the host shows
// it: the fixture of the tests that play users over the real services.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "browser/registration.h"
#include "component/process_state.h"
#include "component/registration.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "suite/db/database.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace browser_testing {

enum class Backend { kSqlite, kPostgresql };

inline std::string BackendName(const testing::TestParamInfo<Backend>& backend) {
  return backend.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
}

class DemoBackendTest : public testing_support::HeadlessTest,
                        public testing::WithParamInterface<Backend> {
 protected:
  // On SQLite the database is `fileName` in the test's folder.
  explicit DemoBackendTest(std::string fileName) : fileName_(std::move(fileName)) {}

  void SetUp() override {
    if (GetParam() == Backend::kPostgresql) {
      const auto server = testing_support::TestServer();
      if (!server) GTEST_SKIP() << testing_support::kNoServer;
      team_ = std::make_unique<testing_support::ServerDatabase>(*server);
      database_ = team_->database();
    } else {
      database_ = dir_.File(fileName_);
    }
    component::ResetProcessStateForTesting();
    suite::RegisterServices(platform::ClassRegistry::Global());
    component::RegisterComponentClasses(platform::ClassRegistry::Global());
    browser::RegisterBrowserClasses(platform::ClassRegistry::Global());
    suite::CreateDemoDatabase(database_);
    LogIn(suite::demo::kAdmin, "管理员");
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    component::ResetProcessStateForTesting();
    suite::db::CloseAllDatabases();
  }

  // The login of this process's windows from now on.
  void LogIn(int32_t userId, const std::string& name) {
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
        "Database={" + database_ + "};UserID=" + std::to_string(userId) + ";UserName=" + name +
            ";");
  }

  // Shows the browser of voucher kind 2 as the host does; `user` plays the
  // user in it.
  void ShowBrowser(const std::function<void(platform::controls::Form&)>& user) {
    windows().WhenOpened("frmTplList", [user](platform::controls::Form& form) {
      user(form);
      if (form.Visible()) form.PressCloseBox();
    });
    const platform::ObjectRef entry = platform::CreateObject(platform::class_id::kVcherTemplate);
    platform::Put(entry, "VoucherType", int32_t{2});
    platform::Call(entry, "Show");
  }

  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::ServerDatabase> team_;
  std::string database_;

 private:
  std::string fileName_;
};

}  // namespace browser_testing
