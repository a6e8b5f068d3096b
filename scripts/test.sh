#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the build with
# the address and undefined-behaviour sanitizers. VT_SKIP_SANITIZE=1 runs the
# normal build only.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh

jobs="$(nproc)"
run_preset() {
  echo "=== $1 build ==="
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
  ctest --preset "$1" -j"$jobs"
}

echo "=== format check ==="
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

run_preset default
[ "${VT_SKIP_SANITIZE:-0}" = "1" ] || run_preset sanitize
