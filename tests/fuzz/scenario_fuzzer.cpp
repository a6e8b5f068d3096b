// The scenario file as the driver reads it, before any command runs: its
// lines and the numbers and keys they carry. Nothing may crash, overflow or
// hand on a number outside the range it was read for.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/scenario_parser.h"
#include "platform/controls/keys.h"

namespace {

// Aborting, after printing the input, makes the fuzzer record this input as a crash.
[[noreturn]] void Fail(const char* what, const std::string& input) {
  std::fprintf(stderr, "%s\ninput: \"%s\"\n", what, input.c_str());
  std::abort();
}

// A ScenarioError is an accepted refusal; only a number returned outside [min, max] fails.
void ReadNumber(const std::string& text, int min, int max) {
  try {
    const int v = host::ScenarioNumber(text, "the number", min, max);
    if (v < min || v > max) Fail("a number outside its range", text);
  } catch (const host::ScenarioError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  // Starting at 0 means the first line must be numbered at least 1, and each later one strictly
  // higher, so duplicates fail.
  int previous = 0;
  for (const host::ScenarioLine& line : host::ReadScenarioLines(in)) {
    if (line.number <= previous) Fail("line numbers out of order", text);
    previous = line.number;
    // The command must be one non-empty word that does not start with '#'.
    if (line.command.empty() || line.command.find(' ') != std::string::npos ||
        line.command[0] == '#') {
      Fail("a command word that is not one", line.command);
    }
    if (!line.rest.empty() && (line.rest.front() == ' ' || line.rest.back() == ' ')) {
      Fail("the rest of a line is not trimmed", line.rest);
    }
    // The same rest is tried against the whole int range, then against ±kMaxTwips; then its first
    // two words are tried as sizes from 0, e.g. "100 200" gives width "100", height "200".
    ReadNumber(line.rest, INT_MIN, INT_MAX);
    ReadNumber(line.rest, -host::kMaxTwips, host::kMaxTwips);
    std::istringstream words(line.rest);
    std::string width, height;
    words >> width >> height;
    ReadNumber(width, 0, host::kMaxTwips);
    ReadNumber(height, 0, host::kMaxTwips);
    // Only keyCode and shift are compared after formatting a parsed key and reading it again.
    if (const auto key = platform::controls::ParseShortcut(line.rest)) {
      const auto again = platform::controls::ParseShortcut(platform::controls::ShortcutText(*key));
      if (!again || again->keyCode != key->keyCode || again->shift != key->shift) {
        Fail("a key does not read back from its own text", line.rest);
      }
    }
  }
  return 0;
}
