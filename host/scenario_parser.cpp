/*
 * Splits a scenario stream into numbered command lines and converts number arguments. A word that
 * is not a whole number in range raises ScenarioError, with the limits in the message when limits
 * were given.
 */
#include "host/scenario_parser.h"

#include <string>

#include "platform/text.h"

namespace host {

std::vector<ScenarioLine> ReadScenarioLines(std::istream& in) {
  std::vector<ScenarioLine> lines;
  std::string text;
  // `number` counts every physical line, the skipped ones too, so the numbers given in errors
  // match the file.
  for (int number = 1; std::getline(in, text); ++number) {
    // A byte-order mark, as some editors write at the start of a UTF-8 file.
    if (number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = platform::text::Trim(text);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const std::size_t space = trimmed.find(' ');
    ScenarioLine line{number, trimmed.substr(0, space), {}};
    if (space != std::string::npos) line.rest = platform::text::Trim(trimmed.substr(space + 1));
    lines.push_back(std::move(line));
  }
  return lines;
}

int ScenarioNumber(const std::string& text, const char* what, int min, int max) {
  long long v = 0;
  bool read = false;
  try {
    std::size_t used = 0;
    v = std::stoll(text, &used);
    read = used == text.size();
  } catch (const std::exception&) {
  }
  // With min 0 and max 100, "150" is read but out of range, so the error gives the range. With the
  // default limits, "99999999999" fits long long but not int, and gets the plain message.
  if (read && v >= min && v <= max) return static_cast<int>(v);
  if (read && (min != INT_MIN || max != INT_MAX)) {
    throw ScenarioError(std::string("expected a number from ") + std::to_string(min) + " to " +
                        std::to_string(max) + " for " + what + ", got \"" + text + "\"");
  }
  throw ScenarioError(std::string("expected a number for ") + what + ", got \"" + text + "\"");
}

}  // namespace host
