#!/usr/bin/env bash
# Builds and starts the game. Without a display it runs headless for a while and prints its log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless (the window comes in a later version)."
  exec ./build/locura --headless --seconds "${LOCURA_SECONDS:-20}" "$@"
fi
echo "There is no window yet: running headless."
exec ./build/locura --headless --seconds "${LOCURA_SECONDS:-20}" "$@"
