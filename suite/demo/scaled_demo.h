#pragma once

#include <cstdint>
#include <string>

namespace suite {

// The size of a demo company N times the demo's: at N = 10 a large company's
// data ten times over.
struct ScaledShape {
  int32_t types = 0;          // transaction types
  int32_t templates = 0;      // templates, skewed over the types
  int32_t accounts = 0;       // accounts, in a tree of four levels
  int32_t charges = 0;        // cost charges
  int32_t mappedCharges = 0;  // cost charges with a corresponding account
  int32_t bills = 0;          // sample bills, shared evenly by the bill types
};

inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 100;

// 200 N types, 5,000 N templates, 10,000 N accounts, 1,000 N cost charges of
// which half are mapped, 1,000 N sample bills. Raises kBadArgument outside kMinScale..kMaxScale.
ScaledShape ShapeForScale(int scale);

// Creates at `path` the demo database made `scale` times larger: the demo
// company (CreateDemoDatabase) and, beyond scale 1, generated types,
// templates, accounts and cost charges up to ShapeForScale(scale) in all.
// Templates per type fall off as a power of the type's rank (at scale 10 the
// largest type holds about 1,122, a few dozen hold 100 or more, the smallest
// about 10); every type and costing method has one default template; every
// template has two entries whose accounts carry accounting items, mapped to
// bill fields; the bills of each bill type hold what its templates read, their
// cost charges among the mapped ones. The same scale always gives the same
// database.
//
// Like CreateDemoDatabase, a path that already holds one of our databases is
// left as it is. The database is built in a temporary file beside `path` and
// renamed into place, so that `path` never holds half of one.
void CreateScaledDemoDatabase(const std::string& path, int scale);

// The same with a shape of one's own (the benchmarks' small companies):
// counts below the demo's own are raised to them.
void CreateScaledDemoDatabase(const std::string& path, const ScaledShape& shape);

}  // namespace suite
