// The template file's reader: a bad file is refused with a message that
// names its place, however large or strange it is; a file of a later format
// version is refused, keys this version does not know are passed over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/transfer/template_file.h"
#include "tests/suite/service_fixture.h"
#include "tests/support/temp_dir.h"

namespace suite_tests {
namespace {

using suite::transfer::ParseTemplateFile;

// A file of one template whose account number and costing are given.
std::string OneTemplate(const std::string& accountNumber = "1002",
                        const std::string& costing = "1") {
  return "{\n"
         " \"format\": \"vchtemplate-templates\",\n"
         " \"version\": 1,\n"
         " \"templates\": [\n"
         "  {\n"
         "   \"number\": \"T1\", \"name\": \"付款\",\n"
         "   \"type\": {\"code\": 201, \"name\": \"付款申请\"},\n"
         "   \"costing\": " +
         costing +
         ",\n"
         "   \"group\": {\"code\": 1, \"name\": \"记\"},\n"
         "   \"entries\": [\n"
         "    {\"accountSource\": {\"code\": 2, \"name\": \"指定科目\"},\n"
         "     \"account\": {\"number\": \"" +
         accountNumber +
         "\", \"name\": \"银行存款\"},\n"
         "     \"direction\": \"credit\", \"amountSource\": {\"code\": 1, \"name\": "
         "\"付款金额\"}}\n"
         "   ]\n"
         "  }\n"
         " ]\n"
         "}\n";
}

TEST(TemplateFileTest, ReadsAFileAndPassesOverKeysItDoesNotKnow) {
  std::string text = OneTemplate();
  text.insert(text.find("\"templates\""), "\"later\": {\"x\": [1, {\"y\": null}]},\n ");
  const suite::transfer::TemplateFile file = ParseTemplateFile(text);
  ASSERT_EQ(file.templates.size(), 1u);
  const auto& t = file.templates[0];
  EXPECT_EQ(t.number, "T1");
  EXPECT_EQ(t.line, 6);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].account->number, "1002");
  EXPECT_EQ(t.entries[0].account->line, 13);
  // The file's "credit" direction is read as 0.
  EXPECT_EQ(t.entries[0].direction, 0);
  // Written and read again, it is the same file.
  const std::string written = suite::transfer::FormatTemplateFile(file);
  EXPECT_EQ(suite::transfer::FormatTemplateFile(ParseTemplateFile(written)), written);
}

TEST(TemplateFileTest, BadFilesAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string good = OneTemplate();
  // Each message is matched as part of the error's text, which is why some cases give only the
  // line number or the start of the message.
  const Case cases[] = {
      {"not JSON", "number,name\nT1,付款\n", "第 1 行第 3 列: 不是 JSON: 这里应为一个值"},
      {"empty", "  \n", "文件是空的"},
      {"cut short", good.substr(0, good.find("\"direction\"")), "文件不完整, 在这里中断了"},
      {"an array", "[1, 2]", "模板文件应为一个对象"},
      {"another format", "{\"format\": \"csv\", \"version\": 1, \"templates\": []}",
       "不是模板文件: 格式为“csv”"},
      {"no version", "{\"format\": \"vchtemplate-templates\", \"templates\": []}",
       "模板文件没有“version”"},
      {"a later version",
       "{\"format\": \"vchtemplate-templates\", \"version\": 9, \"templates\": []}",
       "第 1 行: 模板文件的格式版本 9 比本程序能读的版本 1 新, 请升级程序"},
      {"costing as text", OneTemplate("1002", "\"1\""), "第 8 行: 模板的“costing”应为"},
      {"costing out of range", OneTemplate("1002", "3"), "第 8 行: 模板的“costing”应为"},
      {"an account number of 10,000 characters", OneTemplate(std::string(10000, '9')),
       "第 12 行: 科目代码有 10000 个字符, 最多 80 个"},
      {"a template without entries",
       "{\"format\": \"vchtemplate-templates\", \"version\": 1, \"templates\": [\n"
       "{\"number\": \"T\", \"name\": \"n\", \"type\": {\"code\": 1}, \"costing\": 1,\n"
       "\"group\": {\"code\": 1}}]}",
       "第 2 行: 模板没有“entries”"},
      {"nested too deep",
       "{\"format\": \"vchtemplate-templates\", \"version\": 1, \"x\": " + std::string(100, '[') +
           std::string(100, ']') + "}",
       "嵌套太深"},
      {"a lone surrogate escaped", OneTemplate("1002\\udc00"),
       "第 12 行: 文本中的转义写法不对: \\u 代理项不成对"},
      {"not UTF-8", good.substr(0, good.find("付")) + "\xff\xfe" + good.substr(good.find("付")),
       "第 6 行"},
  };
  // Every case is expected to fail with the same error number, so callers can tell a bad file from
  // other failures by that number alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_COM_ERROR(ParseTemplateFile(c.text), suite::err::kBadTemplateFile, c.message);
  }
}

TEST(TemplateFileTest, LargeFilesAreRefusedWithoutReadingThemWhole) {
  testing_support::TempDir dir;
  // A file of 100 MB: one name that long is refused at its line.
  const std::string hundred = dir.File("100 MB.json");
  {
    std::string text = OneTemplate();
    const std::size_t at = text.find("付款\"");
    text.replace(at, 6, std::string(100u * 1024 * 1024, 'x'));
    std::ofstream(hundred, std::ios::binary) << text;
  }
  EXPECT_COM_ERROR(suite::transfer::ReadTemplateFile(hundred), suite::err::kBadTemplateFile,
                   "第 6 行: 模板名称有 104857600 个字符, 最多 255 个");
  std::filesystem::remove(hundred);
  // A file above the limit is refused by its size (a sparse file: nothing is read).
  const std::string huge = dir.File("huge.json");
  // One byte is written and the file is then grown past kMaxFileBytes, so the file holds no data
  // on disk. The refusal must come from its size alone, before any reading.
  std::ofstream(huge, std::ios::binary).put('{');
  std::filesystem::resize_file(huge, suite::transfer::kMaxFileBytes + 1);
  EXPECT_COM_ERROR(suite::transfer::ReadTemplateFile(huge), suite::err::kBadTemplateFile,
                   "文件太大");
  // A path in the temporary directory that was never created.
  EXPECT_COM_ERROR(suite::transfer::ReadTemplateFile(dir.File("none.json")),
                   suite::err::kBadTemplateFile, "文件不存在");
}

}  // namespace
}  // namespace suite_tests
