#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the build with
# the address and undefined-behaviour sanitizers, then each fuzz target for 20
# seconds; in between it builds the Debian package, installs it and runs the
# installed program. VT_SKIP_SANITIZE=1 leaves out the sanitizer build,
# VT_SKIP_PACKAGE=1 the package, VT_SKIP_FUZZ=1 the fuzzers. Each build's
# tests run on SQLite and on a throwaway PostgreSQL cluster that CTest starts
# and stops (scripts/test-postgresql.sh); a server named by VT_TEST_POSTGRESQL
# is used instead when set.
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

# The Debian package, built as the release preset builds the program (without
# its tests and benchmarks), installed on this machine; the installed program
# then makes and describes a database from its installed path.
if [ "${VT_SKIP_PACKAGE:-0}" != "1" ]; then
  echo "=== package ==="
  cmake --preset release -B build/package -DVT_BUILD_TESTS=OFF -DVT_BUILD_BENCH=OFF >/dev/null
  cmake --build build/package --target package -j"$jobs"
  deb="$(ls build/package/vchtemplate_*.deb)"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "./$deb"
  scratch="$(mktemp -d)"
  /usr/bin/vchtemplate --init-demo "$scratch/demo.db"
  /usr/bin/vchtemplate --describe "$scratch/demo.db"
  rm -rf "$scratch"
fi

[ "${VT_SKIP_SANITIZE:-0}" = "1" ] || run_preset sanitize
if [ "${VT_SKIP_FUZZ:-0}" != "1" ]; then
  echo "=== fuzz ==="
  scripts/fuzz.sh
fi
