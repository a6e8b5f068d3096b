#!/usr/bin/env bash
# Draws the help's pictures again: plays every picture scenario of the help
# (suite/help/pages/TOPIC/NAME.scn, which saves NAME.png beside itself) on the
# real widgets. Run it after a change to a window the pictures show, then
# build again: the pictures are built into the suite.
#   scripts/help-pictures.sh [PROGRAM]    (default build/default/host/vchtemplate)
# The build has the same as a target: cmake --build --preset default --target help_pictures
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/host/vchtemplate}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
for scenario in suite/help/pages/*/*.scn; do
  if ! transcript=$("$program" --scenario "$scenario" --qt 2>&1); then
    echo "$scenario did not play through:" >&2
    echo "$transcript" >&2
    status=1
    continue
  fi
  echo "drew ${scenario%.scn}.png"
done
exit $status
