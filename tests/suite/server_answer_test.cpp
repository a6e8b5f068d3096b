// A server that does not answer is not waited for forever, and connection
// settings are read and shown as libpq reads them, with no password in any
// message or in the log.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/server_settings.h"
#include "suite/db/server_watch.h"
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"
#include "tests/support/temp_dir.h"

#include <soci/postgresql/soci-postgresql.h>

namespace suite_tests {
namespace {

using platform::Call;
using platform::Variant;
using Clock = std::chrono::steady_clock;

// A server of its own on a Unix socket in a temporary folder: it takes every
// connection and then either never says a word, or answers the first
// message as a server that is starting up does.
class FakeServer {
 public:
  enum class Manner { kSilent, kStartingUp };

  explicit FakeServer(Manner manner) : manner_(manner) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder_.File(".s.PGSQL.5432");
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 8), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
    for (const int c : connections_) ::close(c);
  }
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  std::string database() const {
    return "postgresql://host=" + folder_.path().string() + " port=5432 user=vt dbname=vt";
  }

 private:
  void Serve() {
    for (;;) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      connections_.push_back(connection);
      if (manner_ == Manner::kStartingUp) AnswerStartingUp(connection);
    }
  }

  // Reads the startup message and answers with the server's error 57P03.
  static void AnswerStartingUp(int connection) {
    unsigned char length[4];
    if (::recv(connection, length, 4, MSG_WAITALL) != 4) return;
    std::vector<char> rest((length[0] << 24 | length[1] << 16 | length[2] << 8 | length[3]) - 4);
    ::recv(connection, rest.data(), rest.size(), MSG_WAITALL);
    std::string fields;
    for (const char* field :
         {"SFATAL", "VFATAL", "C57P03", "Mthe database system is starting up"}) {
      fields += field;
      fields += '\0';
    }
    fields += '\0';
    const uint32_t size = static_cast<uint32_t>(fields.size() + 4);
    std::string message = "E";
    for (const int shift : {24, 16, 8, 0}) message += static_cast<char>((size >> shift) & 0xFF);
    message += fields;
    ::send(connection, message.data(), message.size(), MSG_NOSIGNAL);
  }

  Manner manner_;
  testing_support::TempDir folder_;
  int listener_ = -1;
  std::vector<int> connections_;
  std::thread thread_;
};

TEST(ServerAnswer, AServerThatTakesTheConnectionAndSaysNothingOrIsStartingIsToldInTheUsersWords) {
  struct Case {
    const char* name;
    FakeServer::Manner manner;
    int32_t number;
    std::string text;
    std::chrono::seconds within;
  };
  const Case cases[] = {
      {"a server that never answers", FakeServer::Manner::kSilent, suite::err::kServerNotAnswering,
       "数据库服务器没有响应, 请稍后再试: ",
       std::chrono::seconds(suite::db::kConnectTimeoutSeconds + 5)},
      {"a server that is starting up", FakeServer::Manner::kStartingUp,
       suite::err::kCannotOpenDatabase, "(服务器正在启动, 请稍后再试)", std::chrono::seconds(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server(c.manner);
    const auto start = Clock::now();
    // Described, as `vchtemplate --describe` does; opening it for work
    // connects the same way.
    EXPECT_COM_ERROR(
        suite::DescribeDatabase(server.database()), c.number,
        c.text + (c.number == suite::err::kServerNotAnswering ? server.database() : ""));
    EXPECT_LT(Clock::now() - start, c.within);
  }
}

// A backend that stops in the middle of a save (its host frozen): the save
// is given up after the program's limit, the server writes nothing of it
// when it runs again, and the next call connects anew.
class StoppedServerTest : public ServiceTest {
 protected:
  StoppedServerTest() : ServiceTest(Start::NoDatabase, Backend::kPostgresql) {}
  void SetUp() override {
    ServiceTest::SetUp();
    if (IsSkipped()) return;
    suite::CreateDemoDatabase(path());
    suite::db::SetServerAnswerLimit(std::chrono::seconds(2));
  }
  void TearDown() override {
    suite::db::SetServerAnswerLimit(std::chrono::seconds(suite::db::kStatementTimeoutSeconds + 10));
    ServiceTest::TearDown();
  }
  std::unique_ptr<soci::session> Raw() const {
    return std::make_unique<soci::session>(soci::postgresql, path().substr(path().find("://") + 3));
  }
};

TEST_F(StoppedServerTest, ASaveWhoseBackendStopsIsGivenUpAndWritesNothing) {
  if (IsSkipped()) return;
  const Variant props(this->props());
  // The template as the editor sends it back, renamed.
  const platform::ObjectRef stored =
      Call(Reader(), "Load", {props, Variant(int32_t{2})}).ToObject();
  auto loaded = suite::NewRecord();
  for (const char* field : {"FInterID", "FCountPrice", "FTplType", "FBillNo", "FGroupID",
                            "FIsDefault", "FIsSystem", "FBillerID", "FVersion"}) {
    loaded->set(field, platform::Get(stored, "Value", {Variant(field)}));
  }
  loaded->set("FName", Variant(std::string("停住时的修改")));
  loaded->set("FDate", Variant(std::string("2024/05/06 14:05:09")));
  loaded->set("Entrys", Variant(suite::NewCollection()));
  int backend = 0;
  *suite::db::OpenDatabase(path()) << "SELECT pg_backend_pid()", soci::into(backend);
  std::string before;
  *Raw() << "SELECT fname || '/' || CAST(fversion AS VARCHAR) FROM xr_template WHERE finterid = 2",
      soci::into(before);
  // Another program holds the template: the save waits for it inside its
  // transaction; meanwhile its backend stops, and the other lets go.
  auto other = Raw();
  other->begin();
  *other << "SELECT finterid FROM xr_template WHERE finterid = 2 FOR UPDATE";
  std::thread stop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(backend, SIGSTOP);
    other->rollback();
  });
  const auto start = Clock::now();
  EXPECT_COM_ERROR(Call(Writer(), "Save", {props, Variant(false), Variant(loaded)}),
                   suite::err::kServerNotAnswering, "数据库服务器没有响应, 请稍后再试: " + path());
  const auto waited = Clock::now() - start;
  stop.join();
  ::kill(backend, SIGCONT);
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_LT(waited, std::chrono::seconds(10));
  // The server, running again, finds the connection gone and keeps nothing of it.
  for (int i = 0; i < 100; ++i) {
    int alive = 0;
    *Raw() << "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p", soci::use(backend),
        soci::into(alive);
    if (alive == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::string after;
  *Raw() << "SELECT fname || '/' || CAST(fversion AS VARCHAR) FROM xr_template WHERE finterid = 2",
      soci::into(after);
  EXPECT_EQ(after, before);
  EXPECT_NO_THROW(Call(Reader(), "Load", {props, Variant(int32_t{2})}));
}

// Every form of settings libpq accepts connects, and no password, however
// written, reaches a message or the log.
TEST_F(StoppedServerTest, SettingsInEveryFormLibpqReadsConnectAndKeepTheirPasswordsHidden) {
  if (IsSkipped()) return;
  const std::string host = suite::db::ServerSetting(path(), "host").value_or("");
  const std::string name = server().name();
  struct Case {
    const char* name;
    std::string missing;  // a missing database's, for the failure
    std::string working;  // the test database's
    std::string shown;    // how a message shows the working one ("": not checked)
    const char* secret;
  };
  const std::string missing = path().substr(0, path().rfind(" dbname=")) + " dbname=vt_no_such";
  const Case cases[] = {
      {"an escaped blank", missing + " password=pw\\ SECRETTAIL",
       path() + " password=pw\\ SECRETTAIL", path() + " password=***", "SECRETTAIL"},
      {"a quoted password", missing + " password='sec ret'", path() + " password='sec ret'",
       path() + " password=***", "sec ret"},
      {"blanks around =", missing + " password = 'sec ret'", path() + " password = 'sec ret'",
       path() + " password=***", "sec ret"},
      {"a URI's password", "postgresql://vt:s3cretU@/vt_no_such?host=" + host,
       "postgresql://vt:s3cretU@/" + name + "?host=" + host,
       "postgresql://vt:***@/" + name + "?host=" + host, "s3cretU"},
      {"a URI's query", "postgresql:///vt_no_such?host=" + host + "&user=vt&password=s3cretQ",
       "postgresql:///" + name + "?host=" + host + "&user=vt&password=s3cretQ",
       "postgresql:///" + name + "?host=" + host + "&user=vt&password=***", "s3cretQ"},
      {"a URI's key written in percent",
       "postgresql:///vt_no_such?host=" + host + "&user=vt&pass%77ord=s3cretP",
       "postgresql:///" + name + "?host=" + host + "&user=vt&pass%77ord=s3cretP",
       "postgresql:///" + name + "?host=" + host + "&user=vt&pass%77ord=***", "s3cretP"},
      {"a quoted program name", missing + " application_name='my app' password=s3cretA",
       path() + " application_name='my app' password=s3cretA",
       path() + " application_name='my app' password=***", "s3cretA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::db::ShownDatabaseName(c.working), c.shown);
    EXPECT_NO_THROW(Call(Reader(), "GetAccount", {Variant("Database={" + c.working + "};")}));
    testing::internal::CaptureStderr();
    EXPECT_COM_ERROR(Call(Reader(), "GetAccount", {Variant("Database={" + c.missing + "};")}),
                     suite::err::kCannotOpenDatabase, "(数据库不存在)");
    try {
      Call(Reader(), "GetAccount", {Variant("Database={" + c.missing + "};")});
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.description().find(c.secret), std::string::npos) << e.description();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(c.secret), std::string::npos) << log;
  }
  // The program's name as given, blank and all.
  std::string application;
  *suite::db::OpenDatabase(path() + " application_name='my app'")
      << "SELECT current_setting('application_name')",
      soci::into(application);
  EXPECT_EQ(application, "my app");
}

// Settings libpq refuses are told without the value that may be a password.
TEST(ServerSettings, SettingsLibpqRefusesAreToldWithoutTheirValues) {
  struct Case {
    const char* name;
    std::string database;
    std::string text;
  };
  const Case cases[] = {
      {"an unknown option", "postgresql://host=db1 bogus=1 password=zz9",
       "数据库连接设置有误: postgresql://host=db1 bogus=1 password=*** (invalid connection option "
       "\"bogus\")"},
      {"a quote left open", "postgresql://host=db1 password='zz9",
       "数据库连接设置有误: postgresql://host=... password=... (引号没有配对)"},
      {"a key without a value", "postgresql://host=db1 zz9",
       "数据库连接设置有误: postgresql://host=... (缺少 =)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    EXPECT_COM_ERROR(suite::DescribeDatabase(c.database), suite::err::kCannotOpenDatabase, c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("zz9"), std::string::npos);
  }
}

}  // namespace
}  // namespace suite_tests
