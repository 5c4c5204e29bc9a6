#!/usr/bin/env bash
# Simulated play with random input on every scene of the game, headless:
#   bash scripts/soak.sh [HOURS] [SEED]        (default 0.05 hours of play per scene, seed 15)
# Runs build/bench/locura_soak (bench/soak/Soak.cpp): each scene plays HOURS twice from SEED;
# it fails on an ERROR line, on two runs whose logs differ, or on memory that grows.
# LOCURA_SOAK_NO_BUILD=1 uses the build as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-0.05}
seed=${2:-15}
if [ "${LOCURA_SOAK_NO_BUILD:-0}" != 1 ]; then
  bash scripts/build.sh >/dev/null
fi
exec ./build/bench/locura_soak --hours "$hours" --seed "$seed"
