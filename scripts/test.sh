#!/usr/bin/env bash
# Builds and runs every test through ctest. Without a display, and with Xvfb installed, the
# drawing tests get a virtual one for the length of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

source scripts/virtual-display.sh

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
