// The template file's reader: any text either reads or is refused with the
// reader's own error naming a place ("第 N 行"), never a crash, a hang or an
// unbounded allocation; and what it reads, written again, reads back to the
// same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/transfer/template_file.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  suite::transfer::TemplateFile file;
  try {
    file = suite::transfer::ParseTemplateFile(text);
  } catch (const platform::ComError& e) {
    if (e.number() != suite::err::kBadTemplateFile) Fail("another error", e.description());
    if (e.description().find("第 ") == std::string::npos && e.description() != "文件是空的") {
      Fail("a refusal without its place", e.description());
    }
    return 0;
  }
  const std::string written = suite::transfer::FormatTemplateFile(file);
  std::string again;
  try {
    again = suite::transfer::FormatTemplateFile(suite::transfer::ParseTemplateFile(written));
  } catch (const platform::ComError& e) {
    Fail("what was written does not read back", e.description() + "\n" + written);
  }
  if (again != written) Fail("what was written reads back otherwise", written + "\n" + again);
  return 0;
}
