#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS seconds:  bash scripts/fuzz.sh TARGET SECONDS
#   bash scripts/fuzz.sh list          the targets
# Builds it under the sanitizers (build-sanitize/), seeds it from content/ and fuzz/seeds/,
# replays fuzz/regressions/TARGET/ first, keeps the growing corpus in build-sanitize/fuzz-corpus/
# and writes any crashing input to build-sanitize/fuzz-crashes/TARGET/. Exit status 0: clean.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(scene prefab scene_play save prefs anim_controller anim_clip script level recording json_walk)
if [ "${1:-}" = "list" ] || [ $# -lt 2 ]; then
  [ "${1:-}" = "list" ] || echo "usage: bash scripts/fuzz.sh TARGET SECONDS   (TARGET: ${targets[*]})" >&2
  [ "${1:-}" = "list" ] && printf '%s\n' "${targets[@]}"
  [ "${1:-}" = "list" ] && exit 0
  exit 2
fi
target=${1#fuzz_}
seconds=$2
known=0
for t in "${targets[@]}"; do [ "$t" = "$target" ] && known=1; done
if [ $known = 0 ]; then
  echo "fuzz.sh: no target \"$target\" (${targets[*]})" >&2
  exit 2
fi

dir=build-sanitize
binary="$dir/fuzz/fuzz_$target"
LOCURA_SANITIZE_BUILD_ONLY=1 LOCURA_SANITIZE_TARGETS="fuzz_$target" bash scripts/sanitize.sh

seeds="$dir/fuzz-seeds/$target"
corpus="$dir/fuzz-corpus/$target"
crashes="$dir/fuzz-crashes/$target"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$crashes"
copy_seeds() { for f in "$@"; do [ -f "$f" ] && cp "$f" "$seeds/"; done; return 0; }
case $target in
  scene | scene_play) copy_seeds content/scenes/*.scene.json ;;
  json_walk) copy_seeds content/scenes/*.scene.json content/prefabs/*.prefab.json ;;
  prefab) copy_seeds content/prefabs/*.prefab.json ;;
  anim_controller) copy_seeds content/anim/*.controller.json ;;
  anim_clip) copy_seeds content/anim/*.clip.json ;;
  level) copy_seeds content/levels/*.level ;;
esac
copy_seeds fuzz/seeds/"$target"/*

regressions=(fuzz/regressions/"$target"/*)
if [ -e "${regressions[0]}" ]; then
  # Inputs that once crashed: each must run clean before the search starts.
  "$binary" -runs=1 "${regressions[@]}" >"$crashes/regressions.log" 2>&1 ||
    { tail -n 40 "$crashes/regressions.log"; echo "fuzz.sh: a regression input of $target fails"; exit 1; }
fi

here=$(pwd)
export LSAN_OPTIONS="suppressions=$here/scripts/sanitize.supp:print_suppressions=0"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$crashes/last-run.log"
status=0
"$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E "^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
if [ $status != 0 ]; then
  tail -n 60 "$log"
  echo "fuzz.sh: $target found a fault; the input is in $crashes/"
  exit 1
fi
echo "fuzz.sh: $target clean for $seconds s ($(ls "$corpus" | wc -l) inputs in the corpus)"
