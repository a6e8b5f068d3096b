#pragma once

#include <climits>  // INT_MIN, INT_MAX
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

// Reading a scenario file: its command lines and the numbers they carry.
// Nothing here runs a command, so a scenario's text can be checked (and
// fuzzed) without a database or a window.
namespace host {

// A mistake in the scenario itself: stops the run with its line number.
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One command line: the command word and the rest of the line, both trimmed.
struct ScenarioLine {
  int number;
  std::string command;
  std::string rest;
};

// The command lines of a scenario: blank lines and lines starting with "#"
// are skipped, a carriage return before the line end is dropped.
std::vector<ScenarioLine> ReadScenarioLines(std::istream& in);

// The largest window coordinate or size a scenario may give, in twips (some
// 17 metres): the window's layout adds a few of them, which stays far from
// the limits of an int.
inline constexpr int kMaxTwips = 1000000;

// A whole decimal number from `min` to `max`; anything else raises
// ScenarioError naming `what` ("expected a number for the width, got ...").
int ScenarioNumber(const std::string& text, const char* what, int min = INT_MIN, int max = INT_MAX);

}  // namespace host
