#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The template file: templates with everything they hold, written so that
// another account set can resolve them. References go by code and name, never
// by an id of the database they came from: accounts by number, the type, the
// voucher group and the sources by their codes, item classes by number and
// bill fields by their field code. The JSON layout is described in the README
// ("The template file").
namespace suite::transfer {

inline constexpr const char* kFormatName = "vchtemplate-templates";
// The version this program writes. Files of an earlier version are read;
// files of a later one are refused, naming both versions.
inline constexpr int kFormatVersion = 1;

// What the reader takes before it stops with a message: the file's size, and
// the count of templates, entries and mapped items (each a small object, so
// that memory stays within a few times the file's size).
inline constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;
inline constexpr std::size_t kMaxTemplates = 500000;
inline constexpr std::size_t kMaxEntries = 1000;
inline constexpr std::size_t kMaxItems = 100;
// The longest texts, in characters, as the database keeps them.
inline constexpr std::size_t kMaxAccountNumber = 80;
inline constexpr std::size_t kMaxText = 255;
inline constexpr std::size_t kMaxSummary = 2000;

// A code with the name it had where the file was written (a type, a voucher
// group, an account source, an amount source).
struct CodeRef {
  int32_t code = 0;
  std::string name;
  int line = 0;  // where its object opens in the file (0: not read from a file)
};

struct FileAccount {
  std::string number;
  std::string name;
  int line = 0;
};

struct FileItem {
  std::string classNumber;  // the accounting-item class's code ("005")
  std::string className;
  // The bill field that supplies the class: its field code ("FProjectID") and
  // name; "#####" stands for "no field of the bill has it"; none: no choice.
  std::optional<std::string> fieldCode;
  std::string fieldName;
  double isEntry = 0;
  int line = 0;
};

struct FileEntry {
  CodeRef accountSource;
  std::optional<FileAccount> account;
  int16_t direction = 0;  // 1 debit, 0 credit
  CodeRef amountSource;
  int32_t billType = 0;
  std::string summary;
  std::string referenceAccount;
  int32_t merge = 0;
  std::vector<FileItem> items;
  int line = 0;
};

struct FileTemplate {
  std::string number;
  std::string name;
  CodeRef type;
  int16_t costing = 1;  // 1 actual cost, 2 planned cost
  CodeRef group;
  bool isDefault = false;
  bool isSystem = false;
  std::string date;  // "yyyy-mm-dd hh:mm:ss"; empty: the time of the import
  std::string biller;
  std::vector<FileEntry> entries;
  int line = 0;
};

struct TemplateFile {
  int version = kFormatVersion;
  std::string exported;  // when it was written
  std::vector<FileTemplate> templates;
};

// Reads a template file's text. Anything but a well-formed file of a version
// this program reads raises kBadTemplateFile naming the place: "第 3 行第 14
// 列: ..." for what is not JSON, "第 12 行: ..." for a value of the wrong type
// or size, or a key that is missing. Never allocates more than a few times the
// text's size.
TemplateFile ParseTemplateFile(std::string text);

// Reads the file at `path` (at most kMaxFileBytes); the messages name it.
TemplateFile ReadTemplateFile(const std::string& path);

// The file's text: UTF-8, one key a line, indented.
std::string FormatTemplateFile(const TemplateFile& file);

// Writes the file whole or not at all: into a temporary file beside `path`,
// renamed into place once complete. Raises kCannotWriteFile.
void WriteTemplateFile(const std::string& path, const TemplateFile& file);

// A short fingerprint of a file's text, so that an import can tell that the
// file it previewed is still the file it writes.
std::string Fingerprint(const std::string& text);

// The text of the file at `path`, read as ReadTemplateFile reads it.
std::string ReadFileText(const std::string& path);

}  // namespace suite::transfer
