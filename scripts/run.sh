#!/usr/bin/env bash
# Sets up, builds and starts vchtemplate on its demo database.
# Extra arguments go to the program (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vchtemplate -j"$(nproc)"
exec build/default/host/vchtemplate "$@"
