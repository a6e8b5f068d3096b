#pragma once

// For the tests that need real widgets (they link the front end, and so Qt).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "frontend/fonts.h"
#include "frontend/help_viewer.h"
#include "frontend/qt_text.h"

namespace testing_support {

// One QApplication for the run, on the offscreen platform so that no
// display is needed and no window shows on the developer's screen.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setFont(frontend::WindowFont("宋体", 9));
  }
  void TearDown() override {
    frontend::HelpViewer::Discard();  // the one of the process, before its QApplication
    app_.reset();
  }

 private:
  int argc_ = 1;
  char name_[16] = "vt_widget_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

inline std::string Text(const QString& s) {
  return frontend::ToUtf8(s);
}

// Lets posted events (layout, paint, deferred deletes) run.
inline void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The rows of a list in report view, one a line, columns joined by " | ",
// "*" for the selected row:
//   T201-1-01 | 付款申请(标准) | 2024-01-13 09:30:00 | 管理员 | 是 | 否 *
inline std::string RowsText(const QTreeWidget* list) {
  std::string out;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = list->topLevelItem(r);
    for (int c = 0; c < list->columnCount(); ++c) {
      if (c > 0) out += " | ";
      out += Text(item->text(c));
    }
    if (item->isSelected()) out += " *";
    out += '\n';
  }
  return out;
}

}  // namespace testing_support
