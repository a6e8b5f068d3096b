// Real widgets under the offscreen platform: a screenshot is the drawn
// window itself, and the application entry creates Qt's hosts.

#include "frontend/application.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QRawFont>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "frontend/fonts.h"
#include "frontend/form_window.h"
#include "frontend/qt_hosts.h"
#include "platform/error.h"
#include "tests/frontend/qt_support.h"
#include "tests/support/temp_dir.h"

namespace frontend_test {
namespace {

// Sets or clears environment variables for the life of the guard.
class ScopedEnv {
 public:
  // The old value is saved before anything changes, so the destructor can restore it; a null value
  // unsets the variable instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A variable that was unset before the guard is unset again, not set to an empty string.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // Copying is deleted so that two guards never restore the same variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; every caller here passes a
  // string literal.
  const char* name_;
  std::optional<std::string> old_;
};

// Mutable arrays because argv is an array of char*; argc 1 and a null end match what main would
// receive.
char kProgram[] = "vchtemplate";
char* kArgv[] = {kProgram, nullptr};

TEST_F(FrontendTest, SaveScreenshotWritesThePictureOfTheWindow) {
  testing_support::TempDir dir;
  SampleForm form;
  form.LoadForm();
  form.Show();
  form.tvwTplType.ClickNode("R1gi101");
  const std::string path = dir.File("browser.png");

  ASSERT_TRUE(frontend::SaveScreenshot(form, path));
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
  const frontend::TwipScale scale = frontend::TwipScale::OfScreen();
  // The width equals the form's scale width converted to pixels. The height is larger because the
  // menu bar is drawn above the client area.
  EXPECT_EQ(image.width(), scale.ToPixelsX(form.ScaleWidth()));
  EXPECT_GT(image.height(), scale.ToPixelsY(form.ScaleHeight())) << "the menu bar is drawn too";
  // SaveScreenshot makes its own window for the form and destroys it before it returns.
  EXPECT_EQ(frontend::FormWindow::Of(form), nullptr) << "the window made for it is gone";
  // Panes, captions, icons and texts are drawn: the picture has many colours.
  std::set<QRgb> colours;
  // Every third pixel in each direction is sampled; more than 20 distinct colours rules out a
  // blank or single-colour picture.
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u);

  // Saving into a folder that does not exist returns false instead of raising.
  EXPECT_FALSE(frontend::SaveScreenshot(form, dir.File("no-such-folder/browser.png")));
}

TEST(WindowFont, ChineseCaptionsHaveGlyphsInTheWindowFont) {
  // 宋体 is not installed here: its stand-in must still draw the Chinese texts.
  const QFont font = frontend::WindowFont("宋体", 9);
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.0);
  const QRawFont raw = QRawFont::fromFont(font);
  // QRawFont checks the font that was actually resolved, not the requested family name.
  for (const QChar c : QStringLiteral("凭证模板设置事务类型")) {
    EXPECT_TRUE(raw.supportsCharacter(c))
        << Text(QString(c)) << " in " << Text(QFontInfo(font).family());
  }
}

TEST(RunApplication, WithoutADisplayItSaysHowToRunAndRunsNothing) {
  // With all three variables cleared no display platform can be chosen, so RunApplication must
  // fail before it runs the body.
  const ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  bool ran = false;
  testing::internal::CaptureStderr();
  const int status = frontend::RunApplication(1, kArgv, [&] { ran = true; });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, EXIT_FAILURE);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.find("vchtemplate: no display"), std::string::npos) << err;
  EXPECT_NE(err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << err;
  EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

TEST(RunApplication, RunsTheBodyWithTheQtHostsAndPutsBackTheOldOnes) {
  const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  bool qtHosts = false;
  const int status = frontend::RunApplication(1, kArgv, [&] {
    // Inside the body both hosts are the Qt ones; the two checks after the call show that the
    // earlier hosts are put back.
    qtHosts = dynamic_cast<frontend::QtWindowHost*>(&platform::CurrentWindowHost()) != nullptr &&
              dynamic_cast<frontend::QtUiHost*>(&platform::Ui()) != nullptr;
  });
  EXPECT_EQ(status, EXIT_SUCCESS);
  EXPECT_TRUE(qtHosts);
  EXPECT_EQ(dynamic_cast<frontend::QtWindowHost*>(&platform::CurrentWindowHost()), nullptr);
  EXPECT_EQ(dynamic_cast<frontend::QtUiHost*>(&platform::Ui()), nullptr);
}

TEST(RunApplication, AnErrorTheBodyLetsThroughFailsWithItsText) {
  const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  testing::internal::CaptureStderr();
  const int status = frontend::RunApplication(
      1, kArgv, [] { platform::Raise(platform::err::kCannotCreateObject, "无法创建对象"); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, EXIT_FAILURE);
  EXPECT_EQ(err, "vchtemplate: 无法创建对象\n");
}

}  // namespace
}  // namespace frontend_test
