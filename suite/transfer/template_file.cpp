/*
 * Reads and writes template files as JSON. ParseTemplateFile runs rapidjson's SAX parser in place
 * over the text through a PlacedStream that tracks line and column, and a FileReader that keeps a
 * stack of Frames to know which object each key and value belongs to, fills a TemplateFile
 * directly, checks kinds, lengths and counts as values arrive, and keeps the first refusal with
 * its line. A failed parse raises kBadTemplateFile with either that refusal or the parser's syntax
 * error in the user's words. Keys the reader does not know are passed over with their whole value.
 * FormatTemplateFile writes the same shape back, WriteTemplateFile stores it through a temporary
 * file and a rename, and Fingerprint summarises a file's text.
 */
#include "suite/transfer/template_file.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/errors.h"

namespace suite::transfer {
namespace {

// ---- reading --------------------------------------------------------------------

// The parser's input: the text itself, decoded in place (strings need no copy
// of their own, however long), with the line and column of the parser's
// position counted as it goes.
class PlacedStream {
 public:
  using Ch = char;
  // Holds a pointer into the caller's text, which must stay alive and in place while parsing;
  // parsing in place rewrites it.
  explicit PlacedStream(char* text) : inner_(text) {}

  Ch Peek() { return inner_.Peek(); }
  // Every byte the parser consumes passes here, so line and column describe the position just
  // after the last byte taken.
  Ch Take() {
    const Ch c = inner_.Take();
    if (c == '\n') {
      ++line_;
      column_ = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column_;  // characters, not bytes
    }
    return c;
  }
  std::size_t Tell() { return inner_.Tell(); }
  Ch* PutBegin() { return inner_.PutBegin(); }
  void Put(Ch c) { inner_.Put(c); }
  // Nothing is buffered: decoded strings are written straight back into the text.
  void Flush() {}
  std::size_t PutEnd(Ch* begin) { return inner_.PutEnd(begin); }

  int line() const { return line_; }
  int column() const { return column_; }

 private:
  rapidjson::InsituStringStream inner_;
  // Lines count from 1; the column counts characters taken on the current line from 0 and is shown
  // plus one.
  int line_ = 1;
  int column_ = 0;
};

// A value the reader refuses: its message, and the line of the file.
struct Refusal {
  int line;
  std::string message;
};

// What the reader is inside of.
enum class Frame {
  kRoot,
  kTemplates,
  kTemplate,
  kEntries,
  kEntry,
  kItems,
  kItem,
  kCodeRef,  // type, group, accountSource, amountSource
  kAccount,  // number, name
  kClass,    // number, name
  kField,    // code, name
  kSkipped,  // a value under a key this version does not know
};

// Nesting beyond what the format has is refused before it costs anything.
constexpr std::size_t kMaxDepth = 32;

class FileReader {
 public:
  // Only reads line numbers from the stream; the stream must outlive the reader.
  explicit FileReader(const PlacedStream& stream) : stream_(stream) {}

  // ---- SAX events (rapidjson::Handler) ----
  bool Null() { return Scalar(Value::Null()); }
  bool Bool(bool b) { return Scalar(Value::Boolean(b)); }
  bool Int(int i) { return Scalar(Value::Number(i, true)); }
  bool Uint(unsigned u) { return Scalar(Value::Number(u, true)); }
  // 64-bit integers become doubles; IntegerInto then refuses anything outside int32, so precision
  // lost past 2^53 never reaches a field.
  bool Int64(int64_t i) { return Scalar(Value::Number(static_cast<double>(i), true)); }
  bool Uint64(uint64_t u) { return Scalar(Value::Number(static_cast<double>(u), true)); }
  // A number written with a fraction or exponent is not integral, so "costing": 1.0 is refused
  // where an integer is wanted.
  bool Double(double d) { return Scalar(Value::Number(d, false)); }
  // Not called: the parse flags do not ask for numbers as raw text.
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }
  bool String(const char* s, rapidjson::SizeType length, bool) {
    const std::string_view text(s, length);
    // The parser lets a lone "\udc00" through as a surrogate's bytes, which
    // are no UTF-8: such a text could be stored but never written again.
    for (std::size_t at = text.find('\xED'); at != std::string_view::npos;
         at = text.find('\xED', at + 1)) {
      // 0xED followed by a byte of 0xA0 or more encodes U+D800 to U+DFFF, the surrogate range.
      if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) {
        return Refuse("文本中的转义写法不对: \\u 代理项不成对");
      }
    }
    return Scalar(Value::Text(text));
  }
  // Keys inside a skipped value leave key_ alone; the next key after that value sets it again.
  bool Key(const char* s, rapidjson::SizeType length, bool) {
    if (Top() == Frame::kSkipped) return true;
    key_.assign(s, length);
    return true;
  }
  bool StartObject() { return Open(true); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(false); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  const std::optional<Refusal>& refusal() const { return refusal_; }
  // Moves the parsed file out; meant for once, after a parse without refusal.
  TemplateFile Take() { return std::move(file_); }

 private:
  // text views into the in-place buffer; TextInto copies it before it is kept.
  struct Value {
    enum class Kind { kNull, kBool, kNumber, kText } kind;
    bool boolean = false;
    double number = 0;
    bool integral = false;
    std::string_view text;
    static Value Null() { return {Kind::kNull, false, 0, false, {}}; }
    static Value Boolean(bool b) { return {Kind::kBool, b, 0, false, {}}; }
    static Value Number(double d, bool integral) { return {Kind::kNumber, false, d, integral, {}}; }
    static Value Text(std::string_view t) { return {Kind::kText, false, 0, false, t}; }
  };

  // One open object or array; line is where it opened, for messages about missing keys, which are
  // only known at its close.
  struct Level {
    Frame frame;
    std::string key;  // the key this value stands under in its parent
    int line;
    // One bit per key of SeenBit, so each level can check its required keys at Close.
    unsigned seen = 0;  // keys met, by the bits of SeenBit
  };

  Frame Top() const { return stack_.empty() ? Frame::kRoot : stack_.back().frame; }
  int Line() const { return stream_.line(); }

  // Only the first refusal is kept; returning false stops the parser, so no later event arrives.
  bool Refuse(std::string message) {
    if (!refusal_) refusal_ = Refusal{Line(), std::move(message)};
    return false;
  }
  // The same, for a line other than the current one, such as the line where an object opened.
  bool RefuseAt(int line, std::string message) {
    if (!refusal_) refusal_ = Refusal{line, std::move(message)};
    return false;
  }

  // Where the reader is, as the user reads it.
  static const char* Where(Frame frame) {
    switch (frame) {
      case Frame::kRoot:
        return "文件";
      case Frame::kTemplate:
        return "模板";
      case Frame::kEntry:
        return "分录";
      case Frame::kItem:
        return "核算项目";
      case Frame::kAccount:
        return "科目";
      case Frame::kClass:
        return "核算项目类别";
      case Frame::kField:
        return "单据字段";
      default:
        return "引用";
    }
  }

  // Refuses with a message naming the current frame, the current key and what that key should
  // hold.
  bool Wrong(const char* what) {
    return Refuse(fmt::format("{}的“{}”应为{}", Where(Top()), key_, what));
  }

  // ---- opening and closing objects and arrays ----

  bool Open(bool object) {
    // Checked before anything is pushed, so the stack never holds more than kMaxDepth levels and
    // the recursive parser stops at that depth.
    if (stack_.size() >= kMaxDepth) return Refuse("嵌套太深");
    // The first value must be an object; it becomes the root level.
    if (!started_) {
      started_ = true;
      if (!object) return Refuse("模板文件应为一个对象 ({...}), 不是数组");
      stack_.push_back({Frame::kRoot, "", Line()});
      return true;
    }
    const Frame parent = Top();
    // Inside a skipped value every nested object or array is skipped too, and pushed so that its
    // close pops the matching level.
    if (parent == Frame::kSkipped) {
      stack_.push_back({Frame::kSkipped, "", Line()});
      return true;
    }
    // An element of an array has no key of its own, though key_ still holds the array's key.
    const std::string key = ParentIsArray() ? "" : key_;
    const auto push = [&](Frame frame) {
      stack_.push_back({frame, key, Line()});
      return true;
    };
    const auto wants = [&](bool asObject, Frame frame, const char* what) {
      if (object != asObject) return Wrong(what);
      return push(frame);
    };
    switch (parent) {
      case Frame::kRoot:
        if (key == "templates") {
          Mark("templates");
          return wants(false, Frame::kTemplates, "模板的数组 ([...])");
        }
        break;
      case Frame::kTemplates:
        if (!object) return Refuse("“templates”的每一项应为一个模板对象 ({...})");
        // Limits are checked before the new template is added, so the template one past
        // kMaxTemplates is refused at its own line.
        if (file_.templates.size() >= kMaxTemplates) {
          return Refuse(fmt::format("模板太多: 一个文件最多 {} 个", kMaxTemplates));
        }
        // The template, entry or item exists from its opening brace, so values are filled in as
        // they arrive.
        file_.templates.emplace_back().line = Line();
        return push(Frame::kTemplate);
      case Frame::kTemplate:
        if (key == "type" || key == "group") {
          Mark(key);
          if (!object) return Wrong("代码和名称的对象 ({\"code\": ..., \"name\": ...})");
          // RefOf picks the reference by key; the line is what PlanImport later reports for
          // problems with that reference.
          RefOf(key).line = Line();
          return push(Frame::kCodeRef);
        }
        if (key == "entries") {
          Mark(key);
          return wants(false, Frame::kEntries, "分录的数组 ([...])");
        }
        break;
      case Frame::kEntries: {
        if (!object) return Refuse("“entries”的每一项应为一个分录对象 ({...})");
        auto& entries = file_.templates.back().entries;
        if (entries.size() >= kMaxEntries) {
          return Refuse(fmt::format("分录太多: 一个模板最多 {} 条", kMaxEntries));
        }
        entries.emplace_back().line = Line();
        return push(Frame::kEntry);
      }
      case Frame::kEntry:
        if (key == "accountSource" || key == "amountSource") {
          Mark(key);
          if (!object) return Wrong("代码和名称的对象 ({\"code\": ..., \"name\": ...})");
          RefOf(key).line = Line();
          return push(Frame::kCodeRef);
        }
        if (key == "account") {
          Mark(key);
          if (!object) return Wrong("科目对象 ({\"number\": ..., \"name\": ...}) 或 null");
          // An object under "account" creates the account; a null there never reaches Open and
          // leaves it empty.
          Entry().account.emplace().line = Line();
          return push(Frame::kAccount);
        }
        if (key == "items") {
          Mark(key);
          return wants(false, Frame::kItems, "核算项目的数组 ([...])");
        }
        break;
      case Frame::kItems: {
        if (!object) return Refuse("“items”的每一项应为一个核算项目对象 ({...})");
        auto& items = Entry().items;
        if (items.size() >= kMaxItems) {
          return Refuse(fmt::format("核算项目太多: 一条分录最多 {} 个", kMaxItems));
        }
        items.emplace_back().line = Line();
        return push(Frame::kItem);
      }
      case Frame::kItem:
        if (key == "class") {
          Mark(key);
          return wants(true, Frame::kClass, "类别对象 ({\"number\": ..., \"name\": ...})");
        }
        if (key == "field") {
          Mark(key);
          if (!object) return Wrong("单据字段对象 ({\"code\": ..., \"name\": ...}) 或 null");
          // An object under "field" makes fieldCode present, even if its code stays empty, which
          // ResolveEntry treats differently from a null field.
          Item().fieldCode.emplace();
          return push(Frame::kField);
        }
        break;
      default:
        break;
    }
    // A known key that takes a plain value was given an object or array, e.g. "number": {} in a
    // template, and is refused with what it should be.
    if (Known(parent, key)) return Wrong(ScalarKind(parent, key));
    // A key this version does not know: its value is passed over whole.
    stack_.push_back({Frame::kSkipped, key, Line()});
    return true;
  }

  // Asked before pushing, so Top is still the parent.
  bool ParentIsArray() const {
    const Frame f = Top();
    return f == Frame::kTemplates || f == Frame::kEntries || f == Frame::kItems;
  }

  bool Close() {
    // Copied because pop_back destroys the level.
    const Level level = stack_.back();
    stack_.pop_back();
    if (level.frame == Frame::kSkipped) return true;
    switch (level.frame) {
      case Frame::kRoot:
        // Required keys are checked at the close, once all keys of the object have been seen; the
        // message points at the line where the object opened.
        if (!Has(level, "format")) return RefuseAt(level.line, "不是模板文件: 没有“format”");
        if (!Has(level, "version")) return RefuseAt(level.line, "模板文件没有“version”");
        if (!Has(level, "templates")) return RefuseAt(level.line, "模板文件没有“templates”");
        return true;
      case Frame::kTemplate:
        for (const char* key : {"number", "name", "type", "costing", "group", "entries"}) {
          if (!Has(level, key)) return RefuseAt(level.line, fmt::format("模板没有“{}”", key));
        }
        return true;
      case Frame::kEntry:
        for (const char* key : {"accountSource", "direction", "amountSource"}) {
          if (!Has(level, key)) return RefuseAt(level.line, fmt::format("分录没有“{}”", key));
        }
        return true;
      case Frame::kItem:
        if (!Has(level, "class")) return RefuseAt(level.line, "核算项目没有“class”");
        return true;
      case Frame::kCodeRef:
        if (!Has(level, "code")) {
          return RefuseAt(level.line, fmt::format("“{}”没有“code”", level.key));
        }
        return true;
      case Frame::kAccount:
        if (!Has(level, "number")) return RefuseAt(level.line, "科目没有“number”");
        return true;
      case Frame::kClass:
        if (!Has(level, "number")) return RefuseAt(level.line, "核算项目类别没有“number”");
        return true;
      case Frame::kField:
        if (!Has(level, "code")) return RefuseAt(level.line, "单据字段没有“code”");
        return true;
      default:
        return true;
    }
  }

  // ---- keys met ----

  static unsigned SeenBit(const std::string& key) {
    // Bit i stands for kKeys[i]; the 27 keys fit in an unsigned. A key not listed returns 0, so
    // Has is false for it.
    static const char* const kKeys[] = {
        "format",       "version", "templates", "number",   "name",      "type",
        "costing",      "group",   "entries",   "code",     "direction", "accountSource",
        "amountSource", "account", "class",     "field",    "items",     "default",
        "system",       "date",    "biller",    "billType", "summary",   "referenceAccount",
        "merge",        "isEntry", "exported"};
    for (unsigned i = 0; i < sizeof(kKeys) / sizeof(kKeys[0]); ++i) {
      if (key == kKeys[i]) return 1u << i;
    }
    return 0;
  }
  // Marks the innermost open level, the object whose key this is.
  void Mark(const std::string& key) {
    if (!stack_.empty()) stack_.back().seen |= SeenBit(key);
  }
  static bool Has(const Level& level, const char* key) { return (level.seen & SeenBit(key)) != 0; }

  // The keys each object has that take a plain value, and what they take.
  static bool Known(Frame frame, const std::string& key) {
    return ScalarKind(frame, key) != nullptr;
  }
  // The allowed keys of each object and the kind of value each takes, worded for messages; nullptr
  // for a key the frame does not have, which the reader then passes over.
  static const char* ScalarKind(Frame frame, const std::string& key) {
    switch (frame) {
      case Frame::kRoot:
        if (key == "format" || key == "exported") return "文本";
        if (key == "version") return "整数";
        if (key == "templates") return "模板的数组 ([...])";
        return nullptr;
      case Frame::kTemplate:
        if (key == "number" || key == "name" || key == "date" || key == "biller") return "文本";
        if (key == "costing") return "整数 1 (实际成本) 或 2 (计划成本)";
        if (key == "default" || key == "system") return "true 或 false";
        if (key == "type" || key == "group") {
          return "代码和名称的对象 ({\"code\": ..., \"name\": ...})";
        }
        if (key == "entries") return "分录的数组 ([...])";
        return nullptr;
      case Frame::kEntry:
        if (key == "direction") return "\"debit\" (借) 或 \"credit\" (贷)";
        if (key == "billType") return "整数";
        if (key == "summary" || key == "referenceAccount") return "文本";
        if (key == "merge") return "true 或 false";
        if (key == "accountSource" || key == "amountSource") {
          return "代码和名称的对象 ({\"code\": ..., \"name\": ...})";
        }
        if (key == "account") return "科目对象 ({\"number\": ..., \"name\": ...}) 或 null";
        if (key == "items") return "核算项目的数组 ([...])";
        return nullptr;
      case Frame::kItem:
        if (key == "isEntry") return "数";
        if (key == "class") return "类别对象 ({\"number\": ..., \"name\": ...})";
        if (key == "field") return "单据字段对象 ({\"code\": ..., \"name\": ...}) 或 null";
        return nullptr;
      case Frame::kCodeRef:
        if (key == "code") return "整数";
        if (key == "name") return "文本";
        return nullptr;
      case Frame::kAccount:
      case Frame::kClass:
        if (key == "number" || key == "name") return "文本";
        return nullptr;
      case Frame::kField:
        if (key == "code" || key == "name") return "文本";
        return nullptr;
      default:
        return nullptr;
    }
  }

  // ---- plain values ----

  FileTemplate& Template() { return file_.templates.back(); }
  FileEntry& Entry() { return Template().entries.back(); }
  FileItem& Item() { return Entry().items.back(); }

  // Every plain value comes here; only the root may not be one.
  bool Scalar(const Value& v) {
    if (!started_) {
      started_ = true;
      return Refuse("模板文件应为一个对象 ({...})");
    }
    const Frame frame = Top();
    // Values under unknown keys, and anything inside them, are passed over.
    if (frame == Frame::kSkipped) return true;
    if (frame == Frame::kTemplates) return Refuse("“templates”的每一项应为一个模板对象 ({...})");
    if (frame == Frame::kEntries) return Refuse("“entries”的每一项应为一个分录对象 ({...})");
    if (frame == Frame::kItems) return Refuse("“items”的每一项应为一个核算项目对象 ({...})");
    const char* kind = ScalarKind(frame, key_);
    // An unknown plain value is dropped without a mark, so it never satisfies a required key.
    if (kind == nullptr) return true;  // a key this version does not know
    // Marked before the value is checked; a bad value stops parsing anyway.
    Mark(key_);
    switch (frame) {
      case Frame::kRoot:
        return RootValue(v);
      case Frame::kTemplate:
        return TemplateValue(v);
      case Frame::kEntry:
        return EntryValue(v);
      case Frame::kItem:
        return ItemValue(v);
      case Frame::kCodeRef:
        return CodeRefValue(v);
      case Frame::kAccount:
        // Account numbers have their own length limit; the key decides number or name, the only
        // keys this frame allows.
        return NumberNameValue(v, Entry().account->number, Entry().account->name, kMaxAccountNumber,
                               "科目代码");
      case Frame::kClass:
        return NumberNameValue(v, Item().classNumber, Item().className, kMaxText,
                               "核算项目类别代码");
      case Frame::kField:
        if (key_ == "code") return TextInto(v, *Item().fieldCode, kMaxText, "单据字段代码");
        return TextInto(v, Item().fieldName, kMaxText, "单据字段名称");
      default:
        return true;
    }
  }

  // Null is refused wherever a value is needed; "account" and "field" take it
  // for "none".
  bool NullFor(const Value& v) {
    if (v.kind != Value::Kind::kNull) return false;
    return (Top() == Frame::kEntry && key_ == "account") ||
           (Top() == Frame::kItem && key_ == "field");
  }

  // Only text is accepted; text over the limit is refused with its length.
  bool TextInto(const Value& v, std::string& into, std::size_t limit, const char* shown) {
    if (v.kind != Value::Kind::kText) return Wrong("文本");
    const std::size_t length = platform::text::Length(v.text);
    if (length > limit) {
      return Refuse(fmt::format("{}有 {} 个字符, 最多 {} 个", shown, length, limit));
    }
    into.assign(v.text);
    return true;
  }

  // Only an integral number within int32 is accepted, e.g. 3 but neither 3.5, 3.0 nor 3000000000.
  bool IntegerInto(const Value& v, int32_t& into, const char* what = "整数") {
    if (v.kind != Value::Kind::kNumber || !v.integral || v.number < INT32_MIN ||
        v.number > INT32_MAX) {
      return Wrong(what);
    }
    into = static_cast<int32_t>(v.number);
    return true;
  }

  bool BoolInto(const Value& v, bool& into) {
    if (v.kind != Value::Kind::kBool) return Wrong("true 或 false");
    into = v.boolean;
    return true;
  }

  bool RootValue(const Value& v) {
    if (key_ == "format") {
      std::string format;
      if (!TextInto(v, format, kMaxText, "格式名")) return false;
      // The format name must match exactly; anything else is not a template file.
      if (format != kFormatName) return Refuse(fmt::format("不是模板文件: 格式为“{}”", format));
      return true;
    }
    if (key_ == "version") {
      int32_t version = 0;
      if (!IntegerInto(v, version)) return false;
      // A version newer than this program's is refused rather than read in part; one below 1
      // likewise.
      if (version > kFormatVersion) {
        return Refuse(fmt::format("模板文件的格式版本 {} 比本程序能读的版本 {} 新, 请升级程序",
                                  version, kFormatVersion));
      }
      if (version < 1) return Refuse(fmt::format("模板文件的格式版本 {} 不存在", version));
      file_.version = version;
      return true;
    }
    if (key_ == "exported") return TextInto(v, file_.exported, kMaxText, "导出时间");
    return Wrong(ScalarKind(Frame::kRoot, key_));
  }

  bool TemplateValue(const Value& v) {
    FileTemplate& t = Template();
    if (key_ == "number") return TextInto(v, t.number, kMaxText, "模板编号");
    if (key_ == "name") return TextInto(v, t.name, kMaxText, "模板名称");
    if (key_ == "date") return TextInto(v, t.date, kMaxText, "日期");
    if (key_ == "biller") return TextInto(v, t.biller, kMaxText, "制单人");
    if (key_ == "costing") {
      int32_t costing = 0;
      if (!IntegerInto(v, costing, ScalarKind(Frame::kTemplate, key_))) return false;
      // Only 1 and 2 are costing methods; 0 or 3 get the same message as a non-integer.
      if (costing != 1 && costing != 2) return Wrong(ScalarKind(Frame::kTemplate, key_));
      t.costing = static_cast<int16_t>(costing);
      return true;
    }
    if (key_ == "default") return BoolInto(v, t.isDefault);
    if (key_ == "system") return BoolInto(v, t.isSystem);
    return Wrong(ScalarKind(Frame::kTemplate, key_));
  }

  bool EntryValue(const Value& v) {
    FileEntry& e = Entry();
    if (NullFor(v)) {
      e.account.reset();
      return true;
    }
    if (key_ == "direction") {
      // Only the two exact texts are accepted; debit is stored as 1, credit as 0.
      if (v.kind == Value::Kind::kText && v.text == "debit") {
        e.direction = 1;
        return true;
      }
      if (v.kind == Value::Kind::kText && v.text == "credit") {
        e.direction = 0;
        return true;
      }
      return Wrong(ScalarKind(Frame::kEntry, key_));
    }
    if (key_ == "billType") return IntegerInto(v, e.billType);
    if (key_ == "summary") return TextInto(v, e.summary, kMaxSummary, "摘要");
    if (key_ == "referenceAccount") {
      return TextInto(v, e.referenceAccount, kMaxText, "参考科目");
    }
    if (key_ == "merge") {
      bool merge = false;
      if (!BoolInto(v, merge)) return false;
      e.merge = merge ? 1 : 0;
      return true;
    }
    return Wrong(ScalarKind(Frame::kEntry, key_));
  }

  bool ItemValue(const Value& v) {
    FileItem& item = Item();
    if (NullFor(v)) {
      item.fieldCode.reset();
      return true;
    }
    if (key_ == "isEntry") {
      // Any finite number is taken, fractions included; FormatTemplateFile writes whole values
      // back as integers.
      if (v.kind != Value::Kind::kNumber || !std::isfinite(v.number)) return Wrong("数");
      item.isEntry = v.number;
      return true;
    }
    return Wrong(ScalarKind(Frame::kItem, key_));
  }

  bool CodeRefValue(const Value& v) {
    // The code object's own level holds the key it stands under, which picks type, group,
    // accountSource or amountSource.
    CodeRef& ref = RefOf(stack_.back().key);
    if (key_ == "code") return IntegerInto(v, ref.code);
    return TextInto(v, ref.name, kMaxText, "名称");
  }

  // The reference a code object under `owner` fills.
  CodeRef& RefOf(const std::string& owner) {
    // Called only under those four keys; any owner other than the first three falls to
    // amountSource.
    return owner == "type"            ? Template().type
           : owner == "group"         ? Template().group
           : owner == "accountSource" ? Entry().accountSource
                                      : Entry().amountSource;
  }

  bool NumberNameValue(const Value& v, std::string& number, std::string& name,
                       std::size_t numberLimit, const char* numberShown) {
    if (key_ == "number") return TextInto(v, number, numberLimit, numberShown);
    return TextInto(v, name, kMaxText, "名称");
  }

  const PlacedStream& stream_;
  TemplateFile file_;
  std::vector<Level> stack_;
  std::string key_;
  bool started_ = false;
  std::optional<Refusal> refusal_;
};

// Every read failure leaves as kBadTemplateFile with a message for the user.
[[noreturn]] void Bad(const std::string& message) {
  platform::Raise(err::kBadTemplateFile, message);
}

// What the parser says of text that is not JSON, in the user's words.
std::string SyntaxMessage(rapidjson::ParseErrorCode code) {
  using rapidjson::ParseErrorCode;
  switch (code) {
    case rapidjson::kParseErrorDocumentEmpty:
      return "文件是空的";
    case rapidjson::kParseErrorValueInvalid:
      return "不是 JSON: 这里应为一个值 (对象、数组、文本、数、true、false 或 null)";
    case rapidjson::kParseErrorDocumentRootNotSingular:
      return "模板对象之后还有多余的内容";
    case rapidjson::kParseErrorObjectMissName:
    case rapidjson::kParseErrorObjectMissColon:
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
      return "对象的写法不对 (缺少键、冒号、逗号或 })";
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
      return "数组的写法不对 (缺少逗号或 ])";
    case rapidjson::kParseErrorStringMissQuotationMark:
      return "文本没有结束的引号";
    case rapidjson::kParseErrorStringInvalidEncoding:
      return "文本不是 UTF-8 编码";
    case rapidjson::kParseErrorStringEscapeInvalid:
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
      return "文本中的转义写法不对";
    case rapidjson::kParseErrorNumberTooBig:
    case rapidjson::kParseErrorNumberMissFraction:
    case rapidjson::kParseErrorNumberMissExponent:
      return "数的写法不对";
    default:
      // Other codes fall back to rapidjson's English text.
      return std::string("不是 JSON: ") + rapidjson::GetParseError_En(code);
  }
}

}  // namespace

// Takes the text by value because parsing in place overwrites it.
TemplateFile ParseTemplateFile(std::string text) {
  // A byte-order mark some editors put first is no part of the JSON.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // Whitespace only, e.g. "\r\n", is refused as empty before the parser runs.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) Bad("文件是空的");
  // The parser stops at the first NUL; a UTF-8 sequence cut short at the end
  // is read whole (up to three bytes more) before it is found invalid, so
  // the text ends with four NULs rather than one.
  const std::size_t length = text.size();
  // length keeps the size without the padding, to tell a parse that stopped in the padding.
  text.append(4, '\0');
  PlacedStream stream(text.data());
  FileReader reader(stream);
  rapidjson::Reader parser;
  // The recursive parser: the reader refuses nesting deeper than kMaxDepth as
  // each object or array opens, so the recursion stays shallow; in place and
  // with plain numbers it needs no stack of its own.
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
  // When a FileReader handler returns false the parse ends with an error of its own; the reader's
  // refusal is checked first so the user sees its message instead.
  const rapidjson::ParseResult result = parser.Parse<kFlags>(stream, reader);
  if (const auto& refusal = reader.refusal()) {
    Bad(fmt::format("第 {} 行: {}", refusal->line, refusal->message));
  }
  if (result.IsError()) {
    // A file cut short ends inside a value: say so rather than what was missing.
    const bool atEnd = result.Offset() >= length || text[result.Offset()] == '\0';
    const std::string what = atEnd && result.Code() != rapidjson::kParseErrorDocumentEmpty
                                 ? "文件不完整, 在这里中断了"
                                 : SyntaxMessage(result.Code());
    // The stream stands where parsing stopped; the column is shown from 1.
    Bad(fmt::format("第 {} 行第 {} 列: {}", stream.line(), stream.column() + 1, what));
  }
  return reader.Take();
}

// Checks existence, kind and size before opening, so each failure has its own message.
std::string ReadFileText(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Any error from status counts as the file not existing.
  if (ec || !std::filesystem::exists(status)) Bad(fmt::format("文件不存在: {}", path));
  if (std::filesystem::is_directory(status)) Bad(fmt::format("这是一个文件夹, 不是文件: {}", path));
  // The size is known before reading, so an oversized file is refused without being read.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) Bad(fmt::format("无法读取文件: {} ({})", path, ec.message()));
  if (size > kMaxFileBytes) {
    Bad(fmt::format("文件太大: {} 有 {} 字节, 模板文件最多 {} MB", path, size,
                    kMaxFileBytes / (1024 * 1024)));
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) Bad(fmt::format("无法读取文件: {} ({})", path, std::strerror(errno)));
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // A file that shrank between the size check and the read is a read failure.
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    Bad(fmt::format("无法读取文件: {}", path));
  }
  return text;
}

TemplateFile ReadTemplateFile(const std::string& path) {
  std::string text = ReadFileText(path);
  try {
    return ParseTemplateFile(std::move(text));
  } catch (const platform::ComError& e) {
    // The file's path goes in front of the parse message.
    Bad(fmt::format("模板文件 {} {}", path, e.description()));
  }
}

// ---- writing ----------------------------------------------------------------------

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Strings are written with their size, so text holding NUL bytes is written whole.
void Text(Writer& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// A reference is written with both code and name, even an empty name.
void Code(Writer& w, const char* key, const CodeRef& ref) {
  w.Key(key);
  w.StartObject();
  w.Key("code");
  w.Int(ref.code);
  Text(w, "name", ref.name);
  w.EndObject();
}

void WriteEntry(Writer& w, const FileEntry& e) {
  w.StartObject();
  Code(w, "accountSource", e.accountSource);
  w.Key("account");
  if (e.account) {
    w.StartObject();
    Text(w, "number", e.account->number);
    Text(w, "name", e.account->name);
    w.EndObject();
  } else {
    w.Null();
  }
  w.Key("direction");
  // Any direction other than 1 is written as credit, matching the reader's credit as 0.
  w.String(e.direction == 1 ? "debit" : "credit");
  Code(w, "amountSource", e.amountSource);
  w.Key("billType");
  w.Int(e.billType);
  Text(w, "summary", e.summary);
  Text(w, "referenceAccount", e.referenceAccount);
  w.Key("merge");
  w.Bool(e.merge != 0);
  w.Key("items");
  w.StartArray();
  for (const FileItem& item : e.items) {
    w.StartObject();
    w.Key("class");
    w.StartObject();
    Text(w, "number", item.classNumber);
    Text(w, "name", item.className);
    w.EndObject();
    w.Key("field");
    if (item.fieldCode) {
      w.StartObject();
      Text(w, "code", *item.fieldCode);
      Text(w, "name", item.fieldName);
      w.EndObject();
    } else {
      w.Null();
    }
    w.Key("isEntry");
    // Whole values below 1e9 in size are written as integers, e.g. 1.0 as 1, which keeps them
    // inside int range; others, e.g. 0.5, as doubles.
    if (item.isEntry == std::floor(item.isEntry) && std::fabs(item.isEntry) < 1e9) {
      w.Int(static_cast<int>(item.isEntry));
    } else {
      w.Double(item.isEntry);
    }
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

}  // namespace

// Writes every key the reader knows in a fixed order; empty texts and a null account or field are
// written rather than left out.
std::string FormatTemplateFile(const TemplateFile& file) {
  rapidjson::StringBuffer buffer;
  Writer w(buffer);
  // One space per nesting level.
  w.SetIndent(' ', 1);
  w.StartObject();
  Text(w, "format", kFormatName);
  w.Key("version");
  w.Int(file.version);
  Text(w, "exported", file.exported);
  w.Key("templates");
  w.StartArray();
  for (const FileTemplate& t : file.templates) {
    w.StartObject();
    Text(w, "number", t.number);
    Text(w, "name", t.name);
    Code(w, "type", t.type);
    w.Key("costing");
    w.Int(t.costing);
    Code(w, "group", t.group);
    w.Key("default");
    w.Bool(t.isDefault);
    w.Key("system");
    w.Bool(t.isSystem);
    Text(w, "date", t.date);
    Text(w, "biller", t.biller);
    w.Key("entries");
    w.StartArray();
    for (const FileEntry& e : t.entries) WriteEntry(w, e);
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  std::string text(buffer.GetString(), buffer.GetSize());
  text += '\n';
  return text;
}

void WriteTemplateFile(const std::string& path, const TemplateFile& file) {
  const std::string text = FormatTemplateFile(file);
  const auto fail = [&path](const std::string& why) {
    platform::Raise(err::kCannotWriteFile, fmt::format("无法写入文件: {} ({})", path, why));
  };
  // Checked against the limit ReadFileText applies, so no file is written that it would refuse for
  // size.
  if (text.size() > kMaxFileBytes) {
    fail(fmt::format("有 {} 字节, 超过模板文件的上限 {} MB: 请按事务类型分开导出", text.size(),
                     kMaxFileBytes / (1024 * 1024)));
  }
  std::error_code ec;
  // A directory at the path is refused before the temporary file is made.
  if (std::filesystem::is_directory(path, ec)) fail("这是一个文件夹");
  // Written beside the file and renamed into place: a failure leaves what was there.
  const std::string temporary = path + ".part";
  {
    // trunc discards a .part file left from an earlier failed write.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail(std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      const std::string why = std::strerror(errno);
      out.close();
      // The partial temporary file is removed; the target stays as it was.
      std::filesystem::remove(temporary, ec);
      fail(why);
    }
  }
  // rename replaces an existing file at the path in one step.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    fail(ec.message());
  }
}

std::string Fingerprint(const std::string& text) {
  // FNV-1a over the bytes: enough to tell one file from a changed one.
  uint64_t hash = 1469598103934665603ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // The hash as 16 hex digits, then a dash and the byte count, so texts of different length never
  // share a fingerprint.
  return fmt::format("{:016x}-{}", hash, text.size());
}

}  // namespace suite::transfer
