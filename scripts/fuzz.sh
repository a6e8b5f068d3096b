#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (in build/fuzz) and runs each
# from its seed corpus, tests/fuzz/corpus/<name>/, for a fixed time. New inputs
# the fuzzer finds go to build/fuzz/corpus/<name>/, a failing input to
# build/fuzz/crash-*; the seed corpus itself is only read.
#
#   scripts/fuzz.sh                           every target, 20 seconds each
#   FUZZ_SECONDS=3600 scripts/fuzz.sh props   one target for an hour
#
# Targets: props, scenario, conversions, template_file. Without clang it says so and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (scripts/setup-deps.sh installs it); skipped"
  exit 0
fi
seconds="${FUZZ_SECONDS:-20}"
build=build/fuzz
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S tests/fuzz/libfuzzer -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-2}"

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(props scenario conversions template_file)
for target in "${targets[@]}"; do
  found="$build/corpus/$target"
  log="$build/$target.log"
  mkdir -p "$found"
  echo "=== fuzz $target (${seconds} s) ==="
  if ! "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/" "$found" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target failed; the input is in $build/ (crash-*), the log in $log"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
