// The program as a user starts it: its options, and the databases it works on.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs vchtemplate with these arguments, its home and data folder in `dir`
// and no display but Qt's offscreen one (or, without `offscreen`, no display at all).
Outcome RunProgram(const testing_support::TempDir& dir, const std::vector<std::string>& args,
                   bool offscreen = true) {
  const std::string outFile = dir.File("stdout.txt"), errFile = dir.File("stderr.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("HOME", dir.File("home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    if (offscreen) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
    }
    std::vector<char*> argv{const_cast<char*>(VT_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VT_PROGRAM, argv.data());
    ::_exit(127);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), Bytes(outFile), Bytes(errFile)};
}

void Execute(const std::string& path, const std::string& statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

TEST(Program, ADatabaseThatDoesNotExistIsNamedAndNotCreated) {
  testing_support::TempDir dir;
  const std::string missing = dir.File("missing.db");
  const Outcome run = RunProgram(dir, {"--database", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vchtemplate: 无法打开数据库: " + missing + " (文件不存在)\n");
  EXPECT_FALSE(fs::exists(missing));
}

// A file that is not ours is left byte for byte as it was, whatever is asked of it.
TEST(Program, AFileThatIsNotOursIsRefusedAndLeftAsItWas) {
  testing_support::TempDir dir;
  const std::string empty = dir.File("empty.db");
  std::ofstream{empty};
  const std::string notes = dir.File("notes.db");
  std::ofstream(notes) << "SQLite format 3 is what this file is not\n";
  for (const std::string& file : {empty, notes}) {
    for (const char* option : {"--describe", "--init-demo", "--database"}) {
      SCOPED_TRACE(file + " " + option);
      const std::string before = Bytes(file);
      const Outcome run = RunProgram(dir, {option, file});
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("vchtemplate: 不是凭证模板数据库: " + file), std::string::npos)
          << run.err;
      EXPECT_EQ(Bytes(file), before);
    }
  }
}

TEST(Program, InitDemoCreatesAndDescribeReadsWithoutWriting) {
  testing_support::TempDir dir;
  const std::string demo = dir.File("新 账套/demo.db");
  const Outcome created = RunProgram(dir, {"--init-demo", demo});
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_NE(created.out.find("用户: 5 个"), std::string::npos) << created.out;
  const std::string before = Bytes(demo);
  const Outcome described = RunProgram(dir, {"--describe", demo});
  EXPECT_EQ(described.status, 0) << described.err;
  EXPECT_EQ(described.out, created.out);
  EXPECT_EQ(Bytes(demo), before);
}

// A team's database on a PostgreSQL server: made, described and opened by
// its connection string, as a file would be.
TEST(Program, ATeamDatabaseOnAServerIsCreatedDescribedAndOpened) {
  const auto server = testing_support::TestServer();
  if (!server) GTEST_SKIP() << testing_support::kNoServer;
  testing_support::TempDir dir;
  testing_support::ServerDatabase team(*server);
  const Outcome created = RunProgram(dir, {"--init-demo", team.database()});
  EXPECT_EQ(created.status, 0) << created.err;
  for (const std::string& part : {"凭证模板数据库: " + team.database(), "用户: 5 个"s,
                                  "只读角色: " + team.name() + "_reader"}) {
    EXPECT_NE(created.out.find(part), std::string::npos) << part << "\n" << created.out;
  }
  EXPECT_FALSE(fs::exists("postgresql:")) << "a folder named after the connection string";
  // Described, and made again, it is the same database.
  EXPECT_EQ(RunProgram(dir, {"--describe", team.database()}).out, created.out);
  EXPECT_EQ(RunProgram(dir, {"--init-demo", team.database()}).out, created.out);
  // The browser opens on it.
  const Outcome shown =
      RunProgram(dir, {"--database", team.database(), "--screenshot", dir.File("team.png")});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(fs::exists(dir.File("team.png")));
  // A database the server does not have is named, not made.
  const std::string missing = *server + " dbname=vt_no_such_team";
  const Outcome refused = RunProgram(dir, {"--init-demo", missing});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("无法连接数据库: " + missing + " (数据库不存在)"), std::string::npos)
      << refused.err;
}

// --voucher: the voucher of a stored template over sample bills, printed as
// JSON or as a table; the exit status says whether it could be posted as it
// is, was printed with problems, or could not be made. On a file and on a
// server alike, and the database is only read.
TEST(Program, VoucherPrintsTheVoucherAndItsStatusSaysWhatCameOfIt) {
  testing_support::TempDir dir;
  std::vector<std::string> databases = {dir.File("演示 账套.db")};
  std::unique_ptr<testing_support::ServerDatabase> team;
  if (const auto server = testing_support::TestServer()) {
    team = std::make_unique<testing_support::ServerDatabase>(*server);
    databases.push_back(team->database());
  }
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out;  // parts of what is printed
    const char* err;
  };
  const Case cases[] = {
      {"a sound voucher as JSON",
       {"--voucher", "T201-1-01", "--bill", "FK-2024-001"},
       0,
       {"\"template\": \"T201-1-01\"", "\"debit\": \"2500000.00\", \"credit\": null",
        "\"account\": {\"number\": \"1002.01.01\", \"name\": \"工商银行基本户\"}",
        "\"balanced\": true"},
       ""},
      {"a batch that does not balance",
       {"--voucher", "T201-1-01", "--bill", "FK-2024-001", "--bill", "FK-2024-002"},
       3,
       {"\"bills\": [\"FK-2024-001\", \"FK-2024-002\"]", "\"debit\": \"3260480.10\"",
        "\"credit\": \"3272480.10\"", "\"balanced\": false", "\"difference\": \"-12000.00\""},
       ""},
      {"a table",
       {"--voucher", "SYS-201", "--bill", "FK-2024-002", "--format", "table"},
       0,
       {"凭证预览: 模板 SYS-201 付款申请(系统标准)\n",
        "扣款金额                                  | 2221.01 应交增值税            |            "
        "|  12,000.00 |\n",
        "合计                                      |                               | 772,480.10 | "
        "772,480.10 |\n借贷平衡\n"},
       ""},
      {"lines the rules cannot make",
       {"--voucher", "T101-1-01", "--bill", "HT-2024-001", "--format", "table"},
       3,
       {"问题:\n  第2行: 核算项目“工程项目”没有值\n"},
       ""},
      {"an unknown bill",
       {"--voucher", "T101-1-01", "--bill", "HT-9"},
       1,
       {},
       "vchtemplate: 单据不存在: HT-9\n"},
      {"no bill", {"--voucher", "T101-1-01"}, 1, {}, "vchtemplate: 没有指定单据\n"},
      {"an unknown template",
       {"--voucher", "T9", "--bill", "HT-2024-001"},
       1,
       {},
       "vchtemplate: 没有编号为“T9”的模板\n"},
  };
  for (const std::string& database : databases) {
    SCOPED_TRACE(database);
    ASSERT_EQ(RunProgram(dir, {"--init-demo", database}).status, 0);
    const std::string described = RunProgram(dir, {"--describe", database}).out;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<std::string> args = {"--database", database};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const Outcome run = RunProgram(dir, args);
      EXPECT_EQ(run.status, c.status) << run.err;
      for (const std::string& part : c.out) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
      }
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(RunProgram(dir, {"--describe", database}).out, described);
  }
  const Outcome alone = RunProgram(dir, {"--bill", "HT-2024-001"});
  EXPECT_NE(alone.status, 0);
  EXPECT_NE(alone.err.find("--bill requires --voucher"), std::string::npos) << alone.err;
}

// On a server the login decides who the user is: a clerk's login cannot
// start as the administrator, a login mapped to nobody opens no window, and
// no login or password is stored for the reference account set.
TEST(Program, OnAServerTheLoginIsTheUser) {
  const auto server = testing_support::TestServer();
  if (!server) GTEST_SKIP() << testing_support::kNoServer;
  testing_support::TempDir dir;
  testing_support::ServerDatabase team(*server);
  ASSERT_EQ(RunProgram(dir, {"--init-demo", team.database()}).status, 0);
  const std::string clerk = team.Login("zhang", 2);
  const std::string nobody = team.Login("nobody", 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"a clerk's login as itself", {"--database", clerk}, 0, ""},
      {"a clerk's login naming itself", {"--database", clerk, "--user", "2"}, 0, ""},
      {"a clerk's login as the administrator",
       {"--database", clerk, "--user", "1"},
       1,
       "vchtemplate: 服务器登录“" + team.name() +
           "_zhang”是用户 2 张会计 的登录, 不能以用户 1 "
           "的身份工作: " +
           clerk + "\n"},
      {"a login mapped to nobody",
       {"--database", nobody},
       1,
       "vchtemplate: 服务器登录“" + team.name() +
           "_nobody”没有对应的用户, 请系统管理员在 xr_login "
           "中登记: " +
           nobody + "\n"},
      {"a reference database with a password",
       {"--database", clerk, "--ref-database", *server + " password=s3cret dbname=ref"},
       1,
       "vchtemplate: 参考账套的数据库不能指定用户或密码 (每个用户以自己的登录连接, 密码放在 "
       "~/.pgpass): " +
           *server + " password=*** dbname=ref\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir.File("s.png"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--screenshot", dir.File("s.png")});
    const Outcome run = RunProgram(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(fs::exists(dir.File("s.png")), c.status == 0);
  }
}

// The user's name comes from the database: it can neither move the session
// to another database nor add a pair of its own to the login context.
TEST(Program, AUserNameCannotRedirectTheSession) {
  testing_support::TempDir dir;
  const std::string demo = dir.File("demo.db");
  const std::string elsewhere = dir.File("x.db");
  ASSERT_EQ(RunProgram(dir, {"--init-demo", demo}).status, 0);

  // A name the props string cannot carry stops the program before any window opens.
  Execute(demo, "UPDATE xr_user SET fname = " + Quoted("王;Database={" + elsewhere + "};x") +
                    " WHERE fuserid = 1");
  const Outcome refused =
      RunProgram(dir, {"--database", demo, "--screenshot", dir.File("refused.png")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vchtemplate: 登录信息无法写出: UserName 的值含有 }: 王;Database={" +
                             elsewhere + "};x\n");
  EXPECT_FALSE(fs::exists(dir.File("refused.png")));

  // One it can carry is written in braces: the browser opens on the right database.
  Execute(demo, "UPDATE xr_user SET fname = " + Quoted("王;Database=" + elsewhere + ";x") +
                    " WHERE fuserid = 1");
  const Outcome shown = RunProgram(dir, {"--database", demo, "--screenshot", dir.File("s.png")});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(fs::exists(dir.File("s.png")));
  EXPECT_FALSE(fs::exists(elsewhere));
}

TEST(Program, PathsThePropsStringCannotCarryAreRefused) {
  testing_support::TempDir dir;
  const std::string demo = dir.File("demo.db");
  ASSERT_EQ(RunProgram(dir, {"--init-demo", demo}).status, 0);
  fs::create_directory(dir.File("b"));
  const std::string braced = dir.File("b/a}b.db");
  fs::copy_file(demo, braced);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"a database path holding }",
       {"--database", braced},
       "vchtemplate: 登录信息无法写出: Database 的值含有 }: " + braced + "\n"},
      {"a reference account set path holding *+*",
       {"--database", demo, "--ref-database", dir.File("a*+*b.db")},
       "vchtemplate: 参考账套的登录信息不能含有 *+*: UserID=1;UserName=管理员;Database=" +
           dir.File("a*+*b.db") + ";\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--screenshot", dir.File("s.png")});
    const Outcome run = RunProgram(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(fs::exists(dir.File("b/a"))) << "the path was cut at its }";
    EXPECT_FALSE(fs::exists(dir.File("s.png")));
  }
}

// A failure is never told with exit status 0, and an empty path is never
// taken for none (which would open the default demo database instead).
TEST(Program, EveryFailureEndsWithAStatusOtherThanZero) {
  testing_support::TempDir dir;
  const std::string demo = dir.File("demo.db");
  ASSERT_EQ(RunProgram(dir, {"--init-demo", demo}).status, 0);
  fs::create_directory(dir.File("场景"));
  const std::string missing = dir.File("参考账套.db");
  const std::string notes = dir.File("notes.db");
  std::ofstream(notes) << "not a database\n";
  const std::string shot = dir.File("s.png");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // what standard error holds
  };
  const Case cases[] = {
      {"a screenshot that cannot be written",
       {"--database", demo, "--screenshot", "/nonexistent/dir/x.png"},
       "vchtemplate: cannot write /nonexistent/dir/x.png"},
      {"a scenario that is a folder",
       {"--scenario", dir.File("场景")},
       "vchtemplate: the scenario " + dir.File("场景") + " is a folder, not a file"},
      {"an empty database to describe", {"--describe", ""}, "--describe: the path is empty"},
      {"an empty database to create", {"--init-demo", ""}, "--init-demo: the path is empty"},
      {"an empty database to open",
       {"--database", "", "--screenshot", shot},
       "--database: the path is empty"},
      {"an empty scenario", {"--scenario", ""}, "--scenario: the path is empty"},
      {"a reference account set that does not exist",
       {"--database", demo, "--ref-database", missing, "--screenshot", shot},
       "vchtemplate: 无法打开数据库: " + missing + " (文件不存在)"},
      {"a reference account set that is not ours",
       {"--database", demo, "--ref-database", notes, "--screenshot", shot},
       "vchtemplate: 不是凭证模板数据库: " + notes},
  };
  const auto refAccount = [&demo] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(demo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT fvalue FROM xr_sysprofile WHERE fkey = 'RefAccount'", -1, &st,
                       nullptr);
    std::string value = sqlite3_step(st) == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                            : "";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
  };
  const std::string storedRef = refAccount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunProgram(dir, c.args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(shot)) << "the browser opened";
    EXPECT_FALSE(fs::exists(dir.File("home/.local/share/vchtemplate/demo.db")))
        << "the default demo database was made";
    EXPECT_EQ(refAccount(), storedRef) << "the reference account set was stored";
  }
}

// A program killed during a save leaves a journal beside the database. Read
// only, --describe cannot undo what it holds and says so; the next program
// that opens the database to work on it undoes it, and all is well again.
TEST(Program, ADatabaseLeftWithAJournalToRecoverIsToldAsSuch) {
  testing_support::TempDir dir;
  const std::string demo = dir.File("demo.db");
  const std::string cut = dir.File("中断.db");
  ASSERT_EQ(RunProgram(dir, {"--init-demo", demo}).status, 0);
  // A write under way, its files taken as a crash would leave them: with
  // room for one page in memory, changed pages already went to the file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(demo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA cache_size = 1; BEGIN;"
                         " UPDATE xr_account SET fname = fname || hex(randomblob(400))",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  fs::copy_file(demo, cut);
  fs::copy_file(demo + "-journal", cut + "-journal");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  const Outcome described = RunProgram(dir, {"--describe", cut});
  EXPECT_EQ(described.status, 1);
  EXPECT_NE(described.err.find("\nvchtemplate: 数据库上次写入时被中断, 需要先恢复: " + cut +
                               " (只读时无法恢复; 有写权限的程序打开它时会自动恢复)\n"),
            std::string::npos)
      << described.err;
  EXPECT_TRUE(fs::exists(cut + "-journal"));

  const Outcome opened = RunProgram(dir, {"--database", cut, "--screenshot", dir.File("s.png")});
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_FALSE(fs::exists(cut + "-journal"));
  const Outcome again = RunProgram(dir, {"--describe", cut});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("会计科目:"), std::string::npos) << again.out;
}

// The first start on a fresh machine creates the demo database in the data
// folder, and later starts use it.
TEST(Program, TheFirstStartCreatesTheDemoDatabaseInTheDataFolder) {
  testing_support::TempDir dir;
  const std::string demo = dir.File("home/.local/share/vchtemplate/demo.db");
  const Outcome first = RunProgram(dir, {"--screenshot", dir.File("first.png")});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(fs::exists(demo));
  const Outcome second = RunProgram(dir, {"--screenshot", dir.File("second.png")});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(fs::exists(dir.File("second.png")));
}

// --qt plays the scenario on the real widgets, offscreen when the machine has
// no display at all; the transcript is the headless one.
TEST(Program, AScenarioOnTheWidgetsGivesTheHeadlessTranscript) {
  testing_support::TempDir dir;
  const std::string scenario = dir.File("编辑.scn");
  std::ofstream(scenario) << "database demo\nlogin UserID=1;UserName=管理员\nvoucher-kind 2\n"
                             "show\nclick-node R1gi101\ndouble-click-item K2\n"
                             "choose tSpread 3 2 借\ntype txtTplName 合同登记(改)\n"
                             "dump txtTplName tSpread\nanswer No\nclose\nclose\n";
  const Outcome headless = RunProgram(dir, {"--scenario", scenario});
  const Outcome widgets = RunProgram(dir, {"--scenario", scenario, "--qt"}, false);
  EXPECT_EQ(headless.status, 0) << headless.out << headless.err;
  EXPECT_EQ(widgets.status, 0) << widgets.out << widgets.err;
  EXPECT_EQ(widgets.out, headless.out);
  // Typed where the caret is: at the start of the name the box was given.
  EXPECT_NE(headless.out.find("\"合同登记(改)合同登记(按项目)\""), std::string::npos)
      << headless.out;

  const Outcome alone = RunProgram(dir, {"--qt"});
  EXPECT_NE(alone.status, 0);
  EXPECT_NE(alone.err.find("--qt requires --scenario"), std::string::npos) << alone.err;
}

// --export, --import and --check: what each prints and its status, on files
// of ours; the check's status says whether something was found.
TEST(Program, TemplateFilesAndTheCheckEndWithAStatusThatSaysWhatCameOfIt) {
  const testing_support::TempDir dir;
  const std::string demo = dir.File("demo.db"), empty = dir.File("empty.db");
  const std::string file = dir.File("合同登记.json");
  ASSERT_EQ(RunProgram(dir, {"--init-demo", demo}).status, 0);
  ASSERT_EQ(RunProgram(dir, {"--init-demo", empty, "--no-templates"}).status, 0);

  Outcome run = RunProgram(dir, {"--database", demo, "--export", file, "--type", "101"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "已导出 6 个模板到 " + file + "\n");

  run = RunProgram(dir, {"--database", empty, "--import", file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("已导入: 新增 6 个, 替换 0 个, 另编号 0 个, 跳过 0 个"), std::string::npos)
      << run.out;
  // Again: every number is taken, and nothing is imported without a choice.
  run = RunProgram(dir, {"--database", empty, "--import", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("没有导入任何模板"), std::string::npos) << run.out;
  run = RunProgram(dir, {"--database", empty, "--import", file, "--same-number", "skip"});
  EXPECT_EQ(run.status, 0) << run.err;

  // The company without templates has types without a default: found.
  run = RunProgram(dir, {"--database", empty, "--check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("102 合同变更\n  本类型没有默认模板 (实际成本)\n"), std::string::npos)
      << run.out;
  run = RunProgram(dir, {"--database", demo, "--check"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "没有发现问题\n");

  // A file that is not one: a failure, told with its place.
  {
    std::ofstream(dir.File("bad.json"))
        << "{\"format\": \"vchtemplate-templates\",\n \"version\": ";
  }
  run = RunProgram(dir, {"--database", empty, "--import", dir.File("bad.json")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("第 2 行第"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace host
