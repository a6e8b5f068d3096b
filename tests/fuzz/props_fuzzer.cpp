// The props string, read by the component (MParse) and by the suite, and
// written by the one builder: both readers give the same pairs for every
// text and refuse the same texts, and whatever the builder writes reads back
// as exactly the pairs it was given.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "component/mparse.h"
#include "platform/error.h"
#include "platform/props_string.h"
#include "platform/text.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"

namespace {

using platform::PropsPair;

[[noreturn]] void Fail(const char* what, const std::string& input) {
  std::fprintf(stderr, "%s\ninput: \"%s\"\n", what, input.c_str());
  std::abort();
}

// The component's walk, as ParsePropsString makes it, without its collection.
std::vector<PropsPair> ComponentPairs(const std::string& text) {
  std::vector<PropsPair> pairs;
  std::string rest = text;
  for (std::string key = component::TakeKey(rest); !key.empty(); key = component::TakeKey(rest)) {
    std::string value = component::TakeValue(rest);
    pairs.push_back({key, std::move(value)});
  }
  return pairs;
}

void CompareReaders(const std::string& text) {
  if (ComponentPairs(text) != suite::db::ReadPropsPairs(text)) {
    Fail("the component and the suite read different pairs", text);
  }
  bool componentRefuses = false, suiteRefuses = false;
  try {
    component::ParsePropsString(text);
  } catch (const platform::ComError& e) {
    if (e.number() != platform::err::kKeyAlreadyAssociated) Fail("the component failed", text);
    componentRefuses = true;
  }
  try {
    const suite::db::Props props(text);
  } catch (const platform::ComError& e) {
    if (e.number() != suite::err::kBadPropsString) Fail("the suite failed", text);
    suiteRefuses = true;
  }
  if (componentRefuses != suiteRefuses) Fail("one reader refuses a key given twice", text);
}

// Pairs made of the input: "\x01" ends a pair, "\x02" ends its key.
std::vector<PropsPair> PairsOf(const std::string& data) {
  std::vector<PropsPair> pairs;
  for (const std::string& piece : platform::text::Split(data, "\x01")) {
    const std::size_t at = piece.find('\x02');
    if (at == std::string::npos) {
      pairs.push_back({piece, ""});
    } else {
      pairs.push_back({piece.substr(0, at), piece.substr(at + 1)});
    }
  }
  return pairs;
}

bool BlankAtAnEnd(const std::string& s) {
  return !s.empty() && (s.front() == ' ' || s.back() == ' ');
}

// What the grammar can carry, said again independently of the builder.
bool Carriable(const std::vector<PropsPair>& pairs) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const PropsPair& p = pairs[i];
    if (p.key.empty() || p.key.find_first_of("=;") != std::string::npos || BlankAtAnEnd(p.key) ||
        p.value.find('}') != std::string::npos || BlankAtAnEnd(p.value)) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (platform::text::EqualsNoCase(pairs[j].key, p.key)) return false;
    }
  }
  return true;
}

void RoundTrip(const std::string& data) {
  const std::vector<PropsPair> pairs = PairsOf(data);
  std::string text;
  try {
    text = platform::BuildPropsString(pairs);
  } catch (const platform::ComError& e) {
    if (e.number() != platform::err::kInvalidCall) Fail("the builder failed", data);
    if (Carriable(pairs)) Fail("the builder refused pairs the readers can carry", data);
    return;
  }
  if (!Carriable(pairs)) Fail("the builder wrote pairs no reader gives back", data);
  if (suite::db::ReadPropsPairs(text) != pairs) Fail("the suite reads other pairs back", text);
  if (ComponentPairs(text) != pairs) Fail("the component reads other pairs back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CompareReaders(text);
  RoundTrip(text);
  return 0;
}
