#!/usr/bin/env bash
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow
# and the vptr type check included) into build-sanitize/, with the fuzz targets, and runs the
# tests there.
#   bash scripts/sanitize.sh            every test (ctest; a virtual display for the drawing ones)
#   bash scripts/sanitize.sh --quick    only the engine and game test binaries (what CI runs)
#   bash scripts/sanitize.sh -R Scene   other arguments go to ctest
# LOCURA_SANITIZE_BUILD_ONLY=1 builds and stops; LOCURA_SANITIZE_TARGETS="a b" builds only those.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build-sanitize
jobs=$(nproc 2>/dev/null || echo 2)
quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables: readable reports at half the compile time of a full debug build.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ -DLOCURA_SANITIZE=ON -DLOCURA_FUZZ=ON "${launcher[@]}" >/dev/null
targets=(${LOCURA_SANITIZE_TARGETS:-})
if [ $quick = 1 ] && [ ${#targets[@]} = 0 ]; then
  targets=(engine_tests game_tests)
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$jobs"
fi
[ "${LOCURA_SANITIZE_BUILD_ONLY:-0}" = 1 ] && exit 0

here=$(pwd)
# Leaks inside the system's GL, SDL and D-Bus libraries are theirs; ours still fail the run.
export LSAN_OPTIONS="suppressions=$here/scripts/sanitize.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if [ $quick = 1 ]; then
  # Each binary in two shards side by side: two cores stay busy.
  status=0
  for binary in engine_tests game_tests; do
    pids=()
    for shard in 0 1; do
      GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard "$dir/tests/$binary" --gtest_brief=1 \
        >"$dir/$binary.$shard.log" 2>&1 &
      pids+=($!)
    done
    for i in 0 1; do
      if ! wait "${pids[$i]}"; then
        status=1
        echo "sanitizer run: $binary shard $i failed"
        tail -n 60 "$dir/$binary.$i.log"
      fi
    done
    [ $status = 0 ] && echo "sanitizer run: $binary clean"
  done
  exit $status
fi

source scripts/virtual-display.sh
# Tests that open GL windows run without the leak check: Mesa's driver is unloaded before the
# check names its allocations, so no suppression can match them (and unwinding through it on
# every allocation is too slow to draw). Everything else is checked for leaks too.
windows="SdlBackendWindow|GlRendererTest|UiDrawing|WindowFlow"
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" -E "$windows" "$@" || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --test-dir "$dir" --output-on-failure -j "$jobs" -R "$windows" "$@" ||
  status=1
exit $status
