/*
 * Turns the rest of a scenario command line into one call on a UserActions. Each command takes
 * words off a copy of its arguments with TakeWord and TakeNumber, finds the control by name in the
 * window, and checks its kind and, for grids, the cell bounds. It then hands the checked values to
 * `user` and returns what the user reports. Any bad argument raises UsageError before the user
 * acts. The dump commands instead create platform objects by class id, pass them the props string
 * the shared property store holds for this process, and write the stored fields as text lines.
 */
#include "host/scenario_controls.h"

#include "host/scenario_actions.h"

#include <functional>
#include <vector>

#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/text.h"

namespace host::control_commands {
namespace {

namespace ctl = platform::controls;
using platform::Variant;

// The next blank-separated word of `rest`, taken off it.
std::string TakeWord(std::string& rest, const char* what) {
  // Trimming first makes leading blanks, and a run of several blanks between words, count as one
  // separator. A rest of only blanks counts as missing.
  rest = platform::text::Trim(rest);
  if (rest.empty()) throw UsageError(std::string("expected ") + what);
  // With rest "G 3 4", the word is "G" and rest becomes "3 4". When no blank is left, the whole
  // rest is the word and rest becomes empty.
  const std::size_t space = rest.find(' ');
  std::string word = rest.substr(0, space);
  rest = space == std::string::npos ? std::string() : platform::text::Trim(rest.substr(space + 1));
  return word;
}

int TakeNumber(std::string& rest, const char* what) {
  const std::string word = TakeWord(rest, what);
  // stoi alone would read "3x" as 3; requiring every character to be used turns such a word into
  // the usage error. A word stoi cannot read at all, or that is out of int range, makes it throw
  // and ends there too.
  try {
    std::size_t used = 0;
    const int v = std::stoi(word, &used);
    if (used == word.size()) return v;
  } catch (const std::exception&) {
  }
  throw UsageError(std::string("expected a number for ") + what + ", got \"" + word + "\"");
}

ctl::ControlBase& Named(const ctl::Form& window, const std::string& name) {
  ctl::ControlBase* member = window.Find(name);
  if (member == nullptr) throw UsageError("the window has no control \"" + name + "\"");
  return *member;
}

template <typename T>
T& NamedAs(const ctl::Form& window, const std::string& name, const char* kind) {
  // The cast rejects a name that exists but names another kind of control, such as a text box
  // where a grid is wanted, with its own message instead of a crash later.
  auto* control = dynamic_cast<T*>(&Named(window, name));
  if (control == nullptr) throw UsageError("\"" + name + "\" is no " + kind);
  return *control;
}

struct CellArgs {
  ctl::Grid* grid;
  int col;
  int row;
};

CellArgs TakeCell(const ctl::Form& window, std::string& rest) {
  CellArgs cell{};
  cell.grid = &NamedAs<ctl::Grid>(window, TakeWord(rest, "a grid's name"), "grid");
  cell.col = TakeNumber(rest, "the column");
  cell.row = TakeNumber(rest, "the row");
  // Columns and rows are 1-based: for a grid whose MaxCols is 5, column 5 passes while 0 and 6
  // raise the error, before any user action.
  if (cell.col < 1 || cell.col > cell.grid->MaxCols() || cell.row < 1 ||
      cell.row > cell.grid->MaxRows()) {
    throw UsageError("the grid has no cell " + std::to_string(cell.col) + "," +
                     std::to_string(cell.row));
  }
  return cell;
}

// "#N" is item N; anything else the item showing that text.
int ItemIndex(const std::string& wanted, int count, const std::function<int()>& byText) {
  // A lone "#" has size 1 and so goes to the text search, matching only an item that shows "#".
  // For "#2" the index is 2 when count is at least 3. For "#x" stoi throws and index stays -1;
  // "#-1" reads as -1; both fail the range check.
  if (wanted.size() > 1 && wanted[0] == '#') {
    int index = -1;
    try {
      index = std::stoi(wanted.substr(1));
    } catch (const std::exception&) {
    }
    if (index < 0 || index >= count) throw UsageError("no item " + wanted);
    return index;
  }
  // byText runs only when the word is not of the "#N" form; it returns -1 for no match.
  const int index = byText();
  if (index < 0) throw UsageError("no item shows \"" + wanted + "\"");
  return index;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A stored value as the dump shows it: texts quoted, dates in full.
std::string Shown(const Variant& v) {
  // Strings are quoted so an empty text stays visible in the dump. Object values are written as
  // "(list)"; the dump walks nested collections itself.
  switch (v.type()) {
    case platform::VarType::String:
      return Quoted(v.ToString());
    case platform::VarType::Date:
      return platform::FormatDate(v.ToDate(), "yyyy-mm-dd hh:mm:ss");
    case platform::VarType::Object:
      return "(list)";
    default:
      return v.ToText();
  }
}

// Each field is read through the record's Value property. A field the record lacks raises ComError
// and shows as "(missing)", so one absent field does not end the whole dump. The result reads like
// `FInterID 12, FName "A"`.
std::string Fields(const platform::ObjectRef& record, std::initializer_list<const char*> names) {
  std::string out;
  for (const char* name : names) {
    std::string value;
    try {
      value = Shown(platform::Get(record, "Value", {name}));
    } catch (const platform::ComError&) {
      value = "(missing)";
    }
    out += (out.empty() ? "" : ", ") + std::string(name) + " " + value;
  }
  return out;
}

}  // namespace

bool ClickCell(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  const CellArgs cell = TakeCell(window, rest);
  return user.ClickCell(*cell.grid, cell.col, cell.row);
}

bool Choose(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  const std::string name = TakeWord(rest, "a control's name");
  ctl::ControlBase& member = Named(window, name);
  // The control's kind decides how the rest is read. A drop-down, a list box or a tab control
  // takes the rest of the line as a text or as "#N"; a grid takes a column and a row first.
  if (auto* list = dynamic_cast<ctl::ComboBox*>(&member)) {
    // The rest is used whole, blanks included, so an item text may contain spaces.
    if (rest.empty()) throw UsageError("expected the item's text");
    // The first item whose text equals the rest exactly wins.
    const int index = ItemIndex(rest, list->ListCount(), [&] {
      for (int i = 0; i < list->ListCount(); ++i) {
        if (list->List(i) == rest) return i;
      }
      return -1;
    });
    return user.ChooseItem(*list, index);
  }
  if (auto* list = dynamic_cast<ctl::ListBox*>(&member)) {
    if (rest.empty()) throw UsageError("expected the item's text");
    return user.ClickListItem(
        *list, ItemIndex(rest, list->ListCount(), [&] { return list->FindItem(rest); }));
  }
  if (auto* tabs = dynamic_cast<ctl::TabControl*>(&member)) {
    if (rest.empty()) throw UsageError("expected the tab's caption");
    return user.ClickTab(*tabs, ItemIndex(rest, tabs->Tabs(), [&] {
      for (int t = 0; t < tabs->Tabs(); ++t) {
        if (tabs->TabCaption(t) == rest) return t;
      }
      return -1;
    }));
  }
  if (dynamic_cast<ctl::Grid*>(&member) == nullptr) {
    throw UsageError("\"" + name + "\" is no drop-down list, list box, tab control or grid");
  }
  // The grid's name goes back in front so that TakeCell parses name, column and row in one pass.
  // Afterwards cellArgs holds only the item text.
  std::string cellArgs = name + " " + rest;
  const CellArgs cell = TakeCell(window, cellArgs);
  rest = cellArgs;
  if (rest.empty()) throw UsageError("expected the item's text");
  // The cell's type comes from the grid model. Only a drop-down cell takes a chosen item, and its
  // item count bounds "#N".
  const ctl::Grid::CellView view = cell.grid->CellAt(cell.col, cell.row);
  if (view.type != ctl::CellType::ComboBox) {
    throw UsageError("cell " + std::to_string(cell.col) + "," + std::to_string(cell.row) +
                     " is no drop-down");
  }
  const int index = ItemIndex(rest, static_cast<int>(view.items.size()),
                              [&] { return cell.grid->FindItem(cell.col, cell.row, rest); });
  return user.ChooseCellItem(*cell.grid, cell.col, cell.row, index);
}

bool Type(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  const std::string name = TakeWord(rest, "a control's name");
  ctl::ControlBase& member = Named(window, name);
  // This check follows the lookup, so an unknown name is reported before a missing text.
  if (rest.empty()) throw UsageError("expected the text to type");
  if (auto* box = dynamic_cast<ctl::TextBox*>(&member)) return user.Type(*box, rest);
  // A grid gets the text in its active cell; no column or row is parsed for it.
  if (auto* grid = dynamic_cast<ctl::Grid*>(&member)) return user.TypeIntoCell(*grid, rest);
  throw UsageError("\"" + name + "\" takes no typing");
}

bool PressCellButton(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  const CellArgs cell = TakeCell(window, rest);
  // The cell type is checked against the model here, so the user action is reached only for a
  // button cell.
  if (cell.grid->CellAt(cell.col, cell.row).type != ctl::CellType::Button) {
    throw UsageError("cell " + std::to_string(cell.col) + "," + std::to_string(cell.row) +
                     " is no button");
  }
  return user.ClickButtonCell(*cell.grid, cell.col, cell.row);
}

bool Tick(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  const CellArgs cell = TakeCell(window, rest);
  if (cell.grid->CellAt(cell.col, cell.row).type != ctl::CellType::CheckBox) {
    throw UsageError("cell " + std::to_string(cell.col) + "," + std::to_string(cell.row) +
                     " is no check box");
  }
  return user.TickCheckBox(*cell.grid, cell.col, cell.row);
}

bool Focus(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  // Any control derived from Control qualifies; a name that finds another kind of ControlBase
  // gives "is no control".
  return user.Focus(NamedAs<ctl::Control>(window, TakeWord(rest, "a control's name"), "control"));
}

bool Click(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  auto& button =
      NamedAs<ctl::CommandButton>(window, TakeWord(rest, "a button's name"), "command button");
  // Extra words after the name are refused rather than ignored.
  if (!rest.empty()) throw UsageError("expected only the button's name");
  return user.PressButton(button);
}

bool DoubleClick(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  auto& list = NamedAs<ctl::ListBox>(window, TakeWord(rest, "a list box's name"), "list box");
  if (rest.empty()) throw UsageError("expected the item's text");
  return user.DoubleClickListItem(
      list, ItemIndex(rest, list.ListCount(), [&] { return list.FindItem(rest); }));
}

bool Caret(ctl::Form& window, UserActions& user, const std::string& args) {
  std::string rest = args;
  auto& box = NamedAs<ctl::TextBox>(window, TakeWord(rest, "a text box's name"), "text box");
  const int start = TakeNumber(rest, "the caret position");
  // LENGTH is optional and defaults to 0: "caret txt 3" puts the caret before character 3 with
  // nothing selected.
  const int length = rest.empty() ? 0 : TakeNumber(rest, "the selection's length");
  // The size is counted in characters by platform::text::Length, the same unit start and length
  // are given in.
  const int size = static_cast<int>(platform::text::Length(box.Text()));
  // With a text of 5 characters, start 5 with length 0 is the end and passes, while start 3 with
  // length 3 fails because 3 > 5 - 3. Comparing against size - start avoids adding start and
  // length.
  if (start < 0 || start > size || length < 0 || length > size - start) {
    throw UsageError("the text box holds " + std::to_string(size) + " characters");
  }
  return user.PutCaret(box, start, length);
}

bool TickBill(ctl::Form& window, UserActions& user, const std::string& args) {
  const std::string number = platform::text::Trim(args);
  if (number.empty()) throw UsageError("expected a bill number");
  // The grid's name is fixed here. Column 2 holds the bill number that is compared, and the check
  // box in column 1 of that row is ticked.
  auto& bills = NamedAs<ctl::Grid>(window, "grdBills", "grid");
  // The first row whose column-2 text equals the number wins; later rows are not searched.
  for (int row = 1; row <= bills.MaxRows(); ++row) {
    if (bills.CellText(2, row) == number) return user.TickCheckBox(bills, 1, row);
  }
  throw UsageError("no sample bill " + number + " in the list");
}

std::string DumpControls(const ctl::Form& window, UserActions& user, const std::string& names) {
  std::string rest = names;
  std::string out;
  // The loop stops on a trimmed empty rest, so trailing blanks do not ask for one more name. Each
  // Describe result brings its own line ends, and the results are joined as they come.
  while (!platform::text::Trim(rest).empty()) {
    out += user.Describe(Named(window, TakeWord(rest, "a control's name")));
  }
  return out;
}

std::string DumpStoredTemplate(const std::string& idText) {
  std::string rest = idText;
  // The id is parsed first, so a bad id is refused before any object is created.
  const int id = TakeNumber(rest, "the template id");
  // The props string is stored per process, keyed by the current process id.
  const std::string props =
      platform::SharedPropertyStore::Global()
          .Get(static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString")
          .ToText();
  platform::ObjectRef tpl;
  {
    // The service object lives only in this block; tpl keeps the loaded template after the block
    // ends.
    const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args load{props, static_cast<int32_t>(id)};
    tpl = platform::CallByRef(service, "Load", load).ToObject();
  }
  std::string out =
      "template " + std::to_string(id) + ": " +
      Fields(tpl, {"FInterID", "FBillNo", "FName", "FTplType", "FTplTypeName", "FCountPrice",
                   "FGroupID", "FIsDefault", "FIsSystem", "FDate", "FBillerID", "FBillerName"}) +
      "\n";
  // Entrys is read as a collection: Size gives the count, and items are fetched 1-based through
  // the default property "" with the index as its argument.
  const platform::ObjectRef entries = platform::Get(tpl, "Value", {"Entrys"}).ToObject();
  const int32_t n = platform::Get(entries, "Size").ToLong();
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef e = platform::Get(entries, "", {i}).ToObject();
    out += "entry " + std::to_string(i) + ": " +
           Fields(e, {"FAccProperty", "FAccID", "FAccNumber", "FAccName", "FAccDC", "FAmountFrom",
                      "FBillType", "FSampleAmount", "FNote", "FReferenceAcct", "FIsMergeEntry"}) +
           "\n";
    // An entry's Aduit value may be something other than an object, or an empty object. In either
    // case the entry has no item lines and the loop goes on to the next entry.
    const Variant mapping = platform::Get(e, "Value", {"Aduit"});
    if (!mapping.IsObject() || !mapping.ToObject()) continue;
    const int32_t m = platform::Get(mapping.ToObject(), "Size").ToLong();
    for (int32_t k = 1; k <= m; ++k) {
      const platform::ObjectRef item = platform::Get(mapping.ToObject(), "", {k}).ToObject();
      out += "  item " + std::to_string(k) + ": " +
             Fields(item, {"Number", "Name", "ItemClassID", "FieldName", "FIsEntry"}) + "\n";
    }
  }
  return out;
}

namespace {

std::string CurrentProps() {
  return platform::SharedPropertyStore::Global()
      .Get(static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString")
      .ToText();
}

}  // namespace

std::string DumpStoredCorrespondence() {
  platform::ObjectRef charges;
  {
    const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{CurrentProps()};
    const platform::ObjectRef result =
        platform::CallByRef(service, "GetChargeCorrespond", args).ToObject();
    charges = platform::Get(result, "Value", {"CostCharge"}).ToObject();
  }
  // Every charge counts towards n, while `mapped` counts only those with a non-empty FChargeCode2.
  // The header then reads, for example, "correspondence: 3 of 10 cost charges".
  const int32_t n = platform::Get(charges, "Size").ToLong();
  std::string lines;
  int mapped = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef c = platform::Get(charges, "", {i}).ToObject();
    const auto value = [&c](const char* name) {
      return platform::Get(c, "Value", {name}).ToText();
    };
    // A charge without FChargeCode2 has no account and gets no line.
    if (value("FChargeCode2").empty()) continue;
    ++mapped;
    lines += "  " + value("FChargeCode") + " " + value("FChargeName") + " -> " +
             value("FChargeCode2") + " \"" + value("FDescription") + "\"\n";
  }
  return "correspondence: " + std::to_string(mapped) + " of " + std::to_string(n) +
         " cost charges\n" + lines;
}

std::string DumpStoredProfile(const std::string& key) {
  // An empty key is refused before the system info object is created.
  if (key.empty()) throw UsageError("expected a profile key");
  const platform::ObjectRef info = platform::CreateObject(platform::class_id::kSystemInfo);
  // The profile is read under the fixed category "FDC" with the given key. The result is quoted as
  // it comes, even when it is empty.
  platform::Args args{CurrentProps(), "FDC", key};
  const std::string value = platform::CallByRef(info, "FetchActuralSysProfileValue", args).ToText();
  return key + " = \"" + value + "\"\n";
}

}  // namespace host::control_commands
