// The program on a real X server with a real window manager (Xvfb and
// openbox), driven as a user with mouse and keys (xdotool): what is tested
// here is what only a window manager decides and no offscreen test can see
// (maximizing, restoring, dragging a frame's corner, where the frames stand,
// which window is above which, the process ending when its last window
// closes). Each test starts a display of its own; without Xvfb, openbox or
// xdotool on the machine the tests skip.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace desktop_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
const char* const kBrowser = "^凭证模板设置$";
const char* const kEditor = "^凭证模板$";
const char* const kHelp = "^凭证模板维护 帮助$";

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A program started in the background, ended (SIGTERM) with the test.
class Process {
 public:
  // Open descriptors stay open in the program (Xvfb's -displayfd).
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (const std::string& pair : env) ::putenv(const_cast<char*>(pair.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ~Process() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // Waits at most `limit` for the end; true when it ended.
  bool WaitFor(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    StartDisplay();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    wm_ = std::make_unique<Process>(std::vector<std::string>{"openbox"}, Env());
    // The window manager is there once it names its check window on the root.
    // A loaded machine (a parallel build) can take seconds to start it.
    ASSERT_TRUE(Until(
        [&] {
          return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        },
        30000ms))
        << "openbox did not start";
    database_ = dir_.File("demo.db");
    ASSERT_EQ(std::system(("\"" + std::string(VT_PROGRAM) + "\" --init-demo " + database_ +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
  }

  // The environment of everything started on the test's display: the user's
  // folders in the test's own.
  std::vector<std::string> Env() const {
    return {"DISPLAY=" + display_,
            "HOME=" + dir_.File("home"),
            "XDG_CONFIG_HOME=" + dir_.File("config"),
            "XDG_DATA_HOME=" + dir_.File("data"),
            "XDG_RUNTIME_DIR=" + dir_.path().string(),
            "QT_QPA_PLATFORM=xcb"};
  }

  std::unique_ptr<Process> StartProgram(const std::vector<std::string>& moreEnv = {}) {
    std::vector<std::string> env = Env();
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    return std::make_unique<Process>(std::vector<std::string>{VT_PROGRAM, "--database", database_},
                                     env);
  }

  // A command's standard output, run on the test's display.
  std::string Run(const std::string& command) const {
    std::string line = "env";
    for (const std::string& pair : Env()) line += " '" + pair + "'";
    FILE* pipe = ::popen((line + " " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    ::pclose(pipe);
    return out;
  }

  template <typename F>
  static bool Until(F done, std::chrono::milliseconds limit = 20000ms) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return done();
  }

  // The window whose title matches, once it shows.
  std::string Window(const char* title) const {
    std::string id;
    Until([&] {
      std::istringstream found(
          Run(std::string("xdotool search --onlyvisible --name '") + title + "'"));
      found >> id;
      return !id.empty();
    });
    return id;
  }

  // Whether the window is on the screen.
  bool Shown(const std::string& window) const {
    return Run("xwininfo -id " + window).find("Map State: IsViewable") != std::string::npos;
  }

  // Where the window's inside is on the screen, and its size.
  Rect Geometry(const std::string& window) const {
    std::istringstream info(Run("xwininfo -id " + window));
    Rect r;
    for (std::string line; std::getline(info, line);) {
      const auto value = [&](const char* label, int& into) {
        const std::size_t at = line.find(label);
        if (at != std::string::npos) into = std::atoi(line.c_str() + at + std::strlen(label));
      };
      value("Absolute upper-left X:", r.x);
      value("Absolute upper-left Y:", r.y);
      value("Width:", r.width);
      value("Height:", r.height);
    }
    return r;
  }

  // The frame's extents the window manager draws: left, right, top, bottom.
  std::vector<int> Frame(const std::string& window) const {
    const std::string line = Run("xprop -id " + window + " _NET_FRAME_EXTENTS");
    std::vector<int> extents;
    const std::size_t at = line.find('=');
    if (at == std::string::npos) return {0, 0, 0, 0};
    std::istringstream values(line.substr(at + 1));
    for (std::string v; std::getline(values, v, ',');) extents.push_back(std::atoi(v.c_str()));
    extents.resize(4);
    return extents;
  }

  bool Maximized(const std::string& window) const {
    const std::string state = Run("xprop -id " + window + " _NET_WM_STATE");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  }

  // A double-click on the title bar, which maximizes or restores in openbox.
  void DoubleClickTitle(const std::string& window) {
    const Rect r = Geometry(window);
    const int titleHeight = Frame(window)[2];
    Run("xdotool mousemove " + std::to_string(r.x + r.width / 2) + " " +
        std::to_string(r.y - titleHeight / 2) + " click --repeat 2 --delay 80 1");
  }

  // Presses the mouse at a point, moves it by (dx, dy) in steps and lets go.
  void Drag(int x, int y, int dx, int dy) {
    Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
        " mousedown 1 sleep 0.1 mousemove " + std::to_string(x + dx / 2) + " " +
        std::to_string(y + dy / 2) + " sleep 0.1 mousemove " + std::to_string(x + dx) + " " +
        std::to_string(y + dy) + " sleep 0.2 mouseup 1");
  }

  // The frame's lower right corner, inside the frame.
  std::pair<int, int> Corner(const std::string& window) const {
    const Rect r = Geometry(window);
    const std::vector<int> frame = Frame(window);
    return {r.right() + frame[1] - 1, r.bottom() + frame[3] - 1};
  }

  void Key(const std::string& keys) { Run("xdotool key --delay 50 " + keys); }

  // Opens the editor on the first template of the list: a click on it, then Enter.
  std::string OpenEditor(const std::string& browser) {
    const Rect b = Geometry(browser);
    // The list's first row, below the menu, the toolbar, the caption and the header.
    Run("xdotool mousemove " + std::to_string(b.x + b.width * 3 / 5) + " " +
        std::to_string(b.y + 105) + " click 1");
    Key("Return");
    return Window(kEditor);
  }

  // The stacking order of the managed windows, bottom first.
  std::vector<std::string> Stacking() const {
    const std::string line = Run("xprop -root _NET_CLIENT_LIST_STACKING");
    std::vector<std::string> ids;
    const std::size_t at = line.find('#');
    if (at == std::string::npos) return ids;
    std::istringstream values(line.substr(at + 1));
    for (std::string v; std::getline(values, v, ',');) {
      ids.push_back(std::to_string(std::strtol(v.c_str(), nullptr, 16)));
    }
    return ids;
  }

  testing_support::TempDir dir_;
  std::string database_;

 private:
  void StartDisplay() {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    xvfb_ = std::make_unique<Process>(
        std::vector<std::string>{
            "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
            "tcp"},
        std::vector<std::string>{});
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  std::unique_ptr<Process> xvfb_;
  std::unique_ptr<Process> wm_;
  std::string display_;
};

TEST_F(DesktopTest, MaximizeKeepsTheBrowserOnTheScreenAndRestoreBringsItBack) {
  const auto program = StartProgram();
  const std::string browser = Window(kBrowser);
  ASSERT_FALSE(browser.empty());
  const Rect designed = Geometry(browser);

  DoubleClickTitle(browser);
  ASSERT_TRUE(Until([&] { return Maximized(browser); })) << "the window manager maximized it";
  std::this_thread::sleep_for(300ms);  // the window takes its new size
  const Rect maximized = Geometry(browser);
  EXPECT_TRUE(Maximized(browser)) << "the program left the maximized state alone";
  EXPECT_EQ(maximized.x, 0);
  EXPECT_EQ(maximized.width, kScreenWidth);
  EXPECT_GE(maximized.y, 0);
  EXPECT_LE(maximized.bottom(), kScreenHeight) << maximized;

  DoubleClickTitle(browser);
  ASSERT_TRUE(Until([&] { return !Maximized(browser); }));
  EXPECT_TRUE(Until([&] { return Geometry(browser) == designed; })) << Geometry(browser);
}

TEST_F(DesktopTest, DraggingTheEditorsCornerResizesItWhereItStands) {
  const auto program = StartProgram();
  const std::string editor = OpenEditor(Window(kBrowser));
  ASSERT_FALSE(editor.empty()) << "Enter on the selected template opens it";
  const Rect before = Geometry(editor);
  const auto [x, y] = Corner(editor);
  Drag(x, y, 120, 90);
  ASSERT_TRUE(Until([&] { return Geometry(editor).width != before.width; }));
  std::this_thread::sleep_for(300ms);
  const Rect after = Geometry(editor);
  EXPECT_EQ(after.x, before.x) << "the window does not jump";
  EXPECT_EQ(after.y, before.y) << "the window does not jump";
  EXPECT_NEAR(after.width, before.width + 120, 2);
  EXPECT_NEAR(after.height, before.height + 90, 2);
}

TEST_F(DesktopTest, TheBrowserComesBackWhereTheUserLeftItAndTheProgramEndsAtOnce) {
  Rect left;
  {
    // Timed to its end: the address sanitizer's leak check at exit (in the
    // sanitizer build) is not the program's own ending, so it is left out.
    const auto program = StartProgram({"ASAN_OPTIONS=detect_leaks=0"});
    const std::string browser = Window(kBrowser);
    ASSERT_FALSE(browser.empty());
    const Rect designed = Geometry(browser);
    // The first run: the design size, in the middle of the screen (up to the
    // frame, which the window manager draws only once the window shows).
    const std::vector<int> frame = Frame(browser);
    EXPECT_NEAR(designed.x + designed.width / 2, kScreenWidth / 2, frame[0] + frame[1]);
    EXPECT_NEAR(designed.y + designed.height / 2, kScreenHeight / 2, frame[2] + frame[3]);
    const auto [x, y] = Corner(browser);
    Drag(x, y, 300, 150);
    ASSERT_TRUE(Until([&] { return Geometry(browser).width > designed.width; }));
    // Moved by its title bar.
    const Rect resized = Geometry(browser);
    Drag(resized.x + 40, resized.y - Frame(browser)[2] / 2, -300, -200);
    ASSERT_TRUE(Until([&] { return Geometry(browser).x != resized.x; }));
    std::this_thread::sleep_for(300ms);
    left = Geometry(browser);

    // Gone from the screen at once; the program then writes where the window
    // was (a disk sync, slow on a busy disk) and ends.
    const auto closed = Clock::now();
    Key("alt+F4");
    ASSERT_TRUE(Until([&] { return !Shown(browser); }, 3000ms));
    EXPECT_LT(Clock::now() - closed, 1000ms) << "the window goes when it is closed";
    EXPECT_TRUE(program->WaitFor(3000ms)) << "the program ends when its last window closes";
  }
  std::ifstream settings(dir_.File("config") + "/vchtemplate/vchtemplate.conf");
  EXPECT_TRUE(settings.good()) << "the desktop's settings file holds the place";

  const auto again = StartProgram();
  const std::string browser = Window(kBrowser);
  ASSERT_FALSE(browser.empty());
  EXPECT_TRUE(Until([&] { return Geometry(browser) == left; }))
      << Geometry(browser) << " is not " << left;
}

TEST_F(DesktopTest, TheHelpOpensBesideTheBrowserAndStaysAboveAModalEditor) {
  const auto program = StartProgram();
  const std::string browser = Window(kBrowser);
  ASSERT_FALSE(browser.empty());
  Key("F1");
  const std::string help = Window(kHelp);
  ASSERT_FALSE(help.empty());
  const Rect b = Geometry(browser);
  const Rect h = Geometry(help);
  // Beside the browser where the screen has room for it, not over the
  // browser's menu and list.
  EXPECT_TRUE(h.x >= b.right() || h.right() <= b.x) << h << " over " << b;
  EXPECT_LE(h.right(), kScreenWidth);

  Run("xdotool windowactivate --sync " + browser);
  const std::string editor = OpenEditor(browser);
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(Until([&] {
    const std::vector<std::string> order = Stacking();
    const auto at = [&](const std::string& id) {
      return std::find(order.begin(), order.end(), id) - order.begin();
    };
    return at(help) < static_cast<long>(order.size()) && at(help) > at(editor);
  })) << "the help stays above the modal editor: "
      << Run("xprop -root _NET_CLIENT_LIST_STACKING") << " help " << help << " editor " << editor;
}

}  // namespace
}  // namespace desktop_test
