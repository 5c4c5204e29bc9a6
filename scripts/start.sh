#!/usr/bin/env bash
# Builds and starts the game in a window. Without a display it says so and runs headless for a
# while (LOCURA_SECONDS, default 20), printing its log. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless for ${LOCURA_SECONDS:-20} seconds."
  exec ./build/locura --headless --seconds "${LOCURA_SECONDS:-20}" "$@"
fi
exec ./build/locura "$@"
