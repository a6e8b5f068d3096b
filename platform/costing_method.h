#pragma once

#include <cstdint>

// A template's costing method (its FCountPrice): actual or planned cost, and
// its name as every window, message and report of the system shows it.
namespace platform {

inline constexpr int16_t kActualCost = 1;
inline constexpr int16_t kPlannedCost = 2;

// Anything but planned cost is actual cost, as the list reads it.
inline const char* CostingMethodName(int countPrice) {
  return countPrice == kPlannedCost ? "计划成本" : "实际成本";
}

}  // namespace platform
