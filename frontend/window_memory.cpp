#include "frontend/window_memory.h"

#include <QSettings>
#include <QWidget>

#include <algorithm>

#include "frontend/form_window.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"
#include "platform/controls/keys.h"
#include "platform/controls/picture.h"

namespace frontend {
namespace {

namespace ctl = platform::controls;

bool& On() {
  static bool on = false;
  return on;
}

QSettings Settings() {
  return QSettings(QStringLiteral("vchtemplate"), QStringLiteral("vchtemplate"));
}

QString Group(const QString& name) {
  return QStringLiteral("windows/") + name;
}

// Only a changed value is set: a settings file with nothing new is not
// written again, so closing a window left where it was costs no disk sync.
// A number reads back from the file as text, so it is compared as a number.
void Store(QSettings& settings, const QString& key, const QByteArray& value) {
  if (settings.value(key).toByteArray() != value) settings.setValue(key, value);
}

void Store(QSettings& settings, const QString& key, int value) {
  bool ok = false;
  if (settings.value(key).toInt(&ok) != value || !ok) settings.setValue(key, value);
}

void StoreGeometry(QSettings& settings, const QWidget& window, const QString& name) {
  Store(settings, Group(name) + QStringLiteral("/geometry"), window.saveGeometry());
}

// A splitter's grip: an image without a picture (the window's logic drags
// it); a tall one moves sideways, a wide one up and down.
bool IsGrip(const ctl::ControlBase& member) {
  const auto* image = dynamic_cast<const ctl::Image*>(&member);
  return image != nullptr && image->Picture().empty();
}

bool Sideways(const ctl::Control& grip) {
  return grip.Height() >= grip.Width();
}

}  // namespace

void RememberPlaces(bool on) {
  On() = on;
}

bool RemembersPlaces() {
  return On();
}

bool RestorePlace(QWidget& window, const char* name) {
  if (!On()) return false;
  const QByteArray geometry =
      Settings().value(Group(QString::fromUtf8(name)) + QStringLiteral("/geometry")).toByteArray();
  return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

void RememberPlace(const QWidget& window, const char* name) {
  if (!On()) return;
  QSettings settings = Settings();
  StoreGeometry(settings, window, QString::fromUtf8(name));
}

bool RestorePlace(FormWindow& window) {
  return RestorePlace(window, window.form().Name().c_str());
}

void RememberPlace(const FormWindow& window) {
  if (!On()) return;
  // One settings object: the file is written (and synced) once.
  QSettings settings = Settings();
  const QString name = ToQString(window.form().Name());
  StoreGeometry(settings, window, name);
  const QString group = Group(name) + QStringLiteral("/splitters/");
  for (const ctl::ControlBase* member : window.form().Members()) {
    if (!IsGrip(*member)) continue;
    const auto& grip = static_cast<const ctl::Control&>(*member);
    Store(settings, group + ToQString(grip.Name()), Sideways(grip) ? grip.Left() : grip.Top());
  }
}

void RestoreSplitters(FormWindow& window) {
  if (!On()) return;
  const QSettings settings = Settings();
  const QString group = Group(ToQString(window.form().Name())) + QStringLiteral("/splitters/");
  for (ctl::ControlBase* member : window.form().Members()) {
    if (!IsGrip(*member)) continue;
    auto& grip = static_cast<ctl::Control&>(*member);
    bool ok = false;
    const int at = settings.value(group + ToQString(grip.Name())).toInt(&ok);
    if (!ok) continue;
    // The grip is pressed, moved by the distance and released, as the
    // user's drag: the window's logic keeps the panes within the window.
    const int distance = at - (Sideways(grip) ? grip.Left() : grip.Top());
    if (distance == 0) continue;
    const int x = Sideways(grip) ? distance : 0;
    const int y = Sideways(grip) ? 0 : distance;
    const int left = ctl::mouse::kLeft;
    RunUserAction([&] {
      grip.PressMouse(left, ctl::shift::kNone, 0, 0);
      grip.MoveMouse(left, ctl::shift::kNone, x, y);
      grip.ReleaseMouse(left, ctl::shift::kNone, x, y);
    });
  }
}

QRect PlaceBeside(const QRect& owner, const QSize& wanted, const QRect& screen) {
  // Narrower than it would be, to fit beside the owner, down to this width.
  constexpr int kNarrowest = 480;
  const QSize size = wanted.boundedTo(screen.size());
  const int top = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - size.height());
  const int right = screen.right() + 1 - (owner.right() + 1);  // room right of the owner
  const int left = owner.left() - screen.left();               // and left of it
  const int room = std::max(right, left);
  if (room >= std::min(size.width(), kNarrowest)) {
    const int width = std::min(size.width(), room);
    const int x = right >= left ? owner.right() + 1 : owner.left() - width;
    return QRect(x, top, width, size.height());
  }
  // No room beside it: over its right part, as far right as the screen lets.
  const int x = std::clamp(owner.right() + 1 - size.width(), screen.left(),
                           screen.right() + 1 - size.width());
  return QRect(x, top, size.width(), size.height());
}

}  // namespace frontend
