#pragma once

#include <cstdint>
#include <string>

namespace component {

// Opens a help topic through the help object "Q5CHMResTool.ClsCHMHelp":
// ShowHELP(topic, 0, text1, number1, text2, number2), and the page to open on
// after them when one is given. The object is created at the first call and
// kept for the process; failures go to the caller.
void ShowHelpTopic(int32_t topic, const std::string& text1 = {}, int32_t number1 = 0,
                   const std::string& text2 = {}, int32_t number2 = 0,
                   const std::string& page = {});

}  // namespace component
