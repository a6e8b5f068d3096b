#include "suite/objects/outside_objects.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/error_object.h"
#include "platform/list_item.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "suite/help/help_books.h"
#include "suite/objects/brl.h"

namespace suite {
namespace {

using platform::Args;
using platform::ExpectArgs;
using platform::Variant;

// Collects message texts and an error text, then presents them once.
class ErrorReport : public platform::DispatchObject {
 public:
  ErrorReport() : DispatchObject("ErrorReport") {
    AddMethod("AddMessage", [this](Args& a) {
      ExpectArgs(a, 1, 1);
      report_.messages.push_back(a[0].ToText());
      return Variant();
    });
    AddMethod("SetErrorText", [this](Args& a) {
      ExpectArgs(a, 1, 1);
      report_.errorText = a[0].ToText();
      return Variant();
    });
    AddMethod("Show", [this](Args& a) {
      ExpectArgs(a, 0, 3);
      platform::Ui().ShowErrorReport(report_);
      return Variant();
    });
  }

 private:
  platform::ErrorReportInfo report_;
};

// Takes an error over: the user is told of it through the host.
class ErrorHandler : public platform::DispatchObject {
 public:
  ErrorHandler() : DispatchObject("ErrorHandler") {
    AddMethod("HandleError", [](Args& a) {
      ExpectArgs(a, 1, 2);
      const platform::ComError e = platform::ErrorFromObject(a[0].ToObject());
      platform::Ui().HandleError({e.number(), e.description(), e.source()});
      return Variant();
    });
  }
};

// Item texts for grid drop-downs: the name shown, the id carried after a
// separator the drop-down does not show (platform/list_item.h).
class CommonUtil : public platform::DispatchObject {
 public:
  CommonUtil() : DispatchObject("CommonUtil") {
    AddMethod("StyleToolbar", [](Args& a) {
      ExpectArgs(a, 2, 2);
      a[0].ToObject();  // must be a toolbar object; the style itself is the renderer's business
      return Variant();
    });
    AddMethod("MakeListItem", [](Args& a) {
      ExpectArgs(a, 2, 2);
      return Variant(platform::list_item::Make(a[0].ToText(), a[1].ToText()));
    });
    AddMethod("ListItemId", [](Args& a) {
      ExpectArgs(a, 1, 1);
      return Variant(platform::list_item::Id(a[0].ToText()));
    });
  }
};

// Opens the help of a topic: the pages built into the suite go to the UI
// host, which shows them. ShowHELP(topic, ..., page): the arguments between
// the topic and the page are not read; the page the help opens on is the
// topic's first unless a seventh argument names another of its pages.
class HelpObject : public platform::DispatchObject {
 public:
  HelpObject() : DispatchObject("ClsCHMHelp") {
    AddMethod("ShowHELP", [](Args& a) {
      ExpectArgs(a, 1, 7);
      const int32_t topic = a[0].ToLong();
      const std::string page = a.size() > 6 ? a[6].ToText() : std::string();
      platform::Ui().ShowHelp(topic, help::HelpBookFor(topic, page));
      return Variant();
    });
  }
};

}  // namespace

void RegisterOutsideObjects(platform::ClassRegistry& registry) {
  namespace id = platform::class_id;
  registry.Register(id::kBrlCollection, [] { return NewCollection(); });
  registry.Register(id::kBrlRecord, [] { return NewRecord(); });
  registry.Register(id::kErrorReport, [] { return std::make_shared<ErrorReport>(); });
  registry.Register(id::kErrorHandler, [] { return std::make_shared<ErrorHandler>(); });
  registry.Register(id::kCommonUtil, [] { return std::make_shared<CommonUtil>(); });
  registry.Register(id::kHelp, [] { return std::make_shared<HelpObject>(); });
}

}  // namespace suite
