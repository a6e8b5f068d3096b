#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the build with
# the address and undefined-behaviour sanitizers, then each fuzz target for 20
# seconds. VT_SKIP_SANITIZE=1 leaves out the sanitizer build, VT_SKIP_FUZZ=1
# the fuzzers. Each build's tests run on SQLite and on a throwaway PostgreSQL
# cluster that CTest starts and stops (scripts/test-postgresql.sh); a server
# named by VT_TEST_POSTGRESQL is used instead when set.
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
if [ "${VT_SKIP_FUZZ:-0}" != "1" ]; then
  echo "=== fuzz ==="
  scripts/fuzz.sh
fi
