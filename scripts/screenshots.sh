#!/usr/bin/env bash
# Plays the whole game in a window, as the whole-game flow test's bot does (launch, language,
# warning, menu, intro, every level's solve script, a death after a save point, GameOver,
# continue, the end), and writes screenshots of every scene at a few points of the play-through
# into OUT_DIR (NN_<scene>_<time>.png, times from that scene's load) with the run's log.
# Without a display it plays on a virtual one (Xvfb, 1920x1080: the size the scripts are written
# for); on a display smaller than that the levels' look drags fall short.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: bash scripts/screenshots.sh OUT_DIR" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
bash scripts/build.sh

# The solve scripts are written for the default 1920x1080 screen: a window shrunk to fit a
# smaller display would scale their look drags down and turn the player less.
LOCURA_XVFB_SCREEN=1920x1080x24 source scripts/virtual-display.sh

LOCURA_SCREENSHOTS="$out" ./build/tests/flow_tests --gtest_also_run_disabled_tests \
  --gtest_filter='WholeGameFlow.DISABLED_ScreenshotsOfEveryScene'
echo "screenshots in $out"
