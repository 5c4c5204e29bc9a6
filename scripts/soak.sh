#!/usr/bin/env bash
# Simulated play with random input on every scene of content/scenes, headless:
#   bash scripts/soak.sh [HOURS] [SEED]        (default 0.05 hours, seed 15)
# Each scene runs HOURS of game time with a random script made from SEED, twice. It fails when
# a run logs an ERROR, when the two runs' logs differ (same seed, same game) or when the
# memory grows: the resident size at the end may exceed the one after the first tenth of the
# run by at most 10% + 4 MB. LOCURA_SOAK_NO_BUILD=1 uses the build as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-0.05}
seed=${2:-15}
[ "${LOCURA_SOAK_NO_BUILD:-0}" = 1 ] || bash scripts/build.sh >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
dt=0.05
status=0

# One action per half second: a key held for 0.3 s, a drag on the looking half, a tap.
make_script() {
  awk -v seed="$1" -v seconds="$seconds" 'BEGIN {
    srand(seed)
    split("W A S D W W LeftShift Space C E Up Left", keys, " ")
    for (t = 0.5; t < seconds - 1; t += 0.5) {
      r = rand()
      if (r < 0.55) {
        k = keys[int(rand() * 12) + 1]
        printf "%.2f key down %s\n%.2f key up %s\n", t, k, t + 0.3, k
      } else if (r < 0.85) {
        x = 700 + int(rand() * 500); y = 100 + int(rand() * 500)
        printf "%.2f touch down 1 %d %d\n", t, x, y
        printf "%.2f touch move 1 %d %d\n", t + 0.1, x + int(rand() * 200) - 100, y + int(rand() * 100) - 50
        printf "%.2f touch up 1 %d %d\n", t + 0.2, x, y
      } else {
        x = int(rand() * 1280); y = int(rand() * 720)
        printf "%.2f touch down 2 %d %d\n%.2f touch up 2 %d %d\n", t, x, y, t + 0.1, x, y
      }
    }
  }'
}

# Resident size (kB) of a process now, or 0 once it is gone.
rss_of() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

run_once() {  # scene, script, log file; prints "early late" resident sizes in kB
  local data="$work/data"
  rm -rf "$data"
  ./build/locura --headless --scene "$1" --seconds "$seconds" --dt "$dt" --seed "$seed" \
    --script "$2" --data-dir "$data" >"$3" 2>&1 &
  local pid=$! early=0 late=0 now start
  start=$(date +%s)
  while kill -0 "$pid" 2>/dev/null; do
    now=$(rss_of "$pid")
    [ "${now:-0}" -gt 0 ] || break
    # The first sample after the start-up settles is the base; the last one is the end.
    if [ "$early" = 0 ] && [ $(($(date +%s) - start)) -ge 2 ]; then early=$now; fi
    late=$now
    sleep 1
  done
  wait "$pid" || echo "soak: $1 exited with status $?" >>"$3"
  echo "$early $late"
}

for file in content/scenes/*.scene.json; do
  scene=$(basename "$file" .scene.json)
  make_script "$seed" >"$work/$scene.script"
  read -r early late < <(run_once "$scene" "$work/$scene.script" "$work/$scene.1.log")
  run_once "$scene" "$work/$scene.script" "$work/$scene.2.log" >/dev/null
  frames=$(grep -o "Run ended after [0-9]* frames" "$work/$scene.1.log" || echo "no end line")
  errors=$(grep -c " ERROR " "$work/$scene.1.log" || true)
  verdict=ok
  if [ "$errors" != 0 ]; then
    verdict="ERROR lines: $errors"
    grep -m 5 " ERROR " "$work/$scene.1.log"
  elif ! cmp -s "$work/$scene.1.log" "$work/$scene.2.log"; then
    verdict="the two runs' logs differ"
    diff "$work/$scene.1.log" "$work/$scene.2.log" | head -n 10
  elif [ "$early" -gt 0 ] && [ "$late" -gt $((early + early / 10 + 4096)) ]; then
    verdict="memory grew from $early kB to $late kB"
  fi
  echo "soak: $scene, $seconds s of play ($frames): memory ${early:-?} -> ${late:-?} kB: $verdict"
  [ "$verdict" = ok ] || status=1
done
exit $status
