#!/usr/bin/env bash
# Plays the whole game in a window, as the whole-game flow test's bot does (launch, language,
# warning, menu, intro, every level's solve script, a death after a save point, GameOver,
# continue, the end), and writes screenshots of every scene at a few points of the play-through
# into OUT_DIR (NN_<scene>_<time>.png, times from that scene's load) with the run's log.
# Without a display it plays on a virtual one (Xvfb, 1280x720).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: bash scripts/screenshots.sh OUT_DIR" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
bash scripts/build.sh

source scripts/virtual-display.sh

LOCURA_SCREENSHOTS="$out" ./build/tests/flow_tests --gtest_also_run_disabled_tests \
  --gtest_filter='WholeGameFlow.DISABLED_ScreenshotsOfEveryScene'
echo "screenshots in $out"
