#!/usr/bin/env bash
# The browser build played in headless Chromium (Debian's `chromium`) with a phone's screen
# and touch: the language choice, the menu, new game, the intro into Quelva, and a walk with
# the joystick in the test room onto its save point, and the enemy room (tests/web/play.py).
# Checks that the page's console shows the same scene loads as a headless native run of the
# same taps (tests/web/start.script) and no exception or ERROR, that the first tap starts the
# sound, that preferences and the save outlive a reload, and leaves screenshots and
# measurements in the output folder (default build-web/browser-test/).
# Too heavy for CI: run it by hand.
#
#   bash tests/web/run.sh [OUTPUT_FOLDER]      LOCURA_WEB_SKIP_BUILD=1 uses build-web as it is
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build-web/browser-test}")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/results.json

need=()
for p in chromium python3-websocket; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
[ "${LOCURA_WEB_SKIP_BUILD:-0}" = 1 ] || bash scripts/web.sh --build

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A port of our own for the page, chosen by the system.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web >"$work/server.log" 2>&1 &
pids+=($!)

sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
# WebGL without a GPU: ANGLE on SwiftShader, which newer Chromiums keep behind a flag.
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" "${sandbox[@]}" \
  --use-angle=swiftshader --enable-unsafe-swiftshader --autoplay-policy=user-gesture-required \
  --remote-debugging-port=0 about:blank >"$work/chromium.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/profile/DevToolsActivePort" ] && break
  sleep 0.2
done
devtools=$(head -n 1 "$work/profile/DevToolsActivePort")

/usr/bin/python3 tests/web/play.py "$devtools" "http://127.0.0.1:$port/locura.html" "$out"

# The same taps natively, headless, from an empty data folder: the scene loads must match.
native() {
  build/locura --headless --screen 1600x720 --data-dir "$work/native-data" "$@" | sed -n 's/.*Scene loaded: //p'
}
native --script tests/web/start.script >"$work/native-start.txt"
native --scene TestRoom --seconds 2 >"$work/native-testroom.txt"
native --scene EnemyRoom --seconds 2 >"$work/native-enemyroom.txt"
/usr/bin/python3 - "$out/results.json" "$work/native-start.txt" "$work/native-testroom.txt" "$work/native-enemyroom.txt" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))
native = [open(path).read().split() for path in sys.argv[2:5]]
browser = [results["startLoads"], results["testRoomLoads"], results["enemyRoomLoads"]]
ok = browser == native
print("browser scene loads:", *browser)
print("native scene loads: ", *native)
if results["secondPageSawFirstStart"]:
    print("the second page did not find the first page's preferences: browser storage lost them")
    ok = False
if '"TestRoom"' not in results["saveAfterReload"]:
    print("the test room's save was not read back after a reload:", repr(results["saveAfterReload"][:200]))
    ok = False
# The start-up theme, decoded from the package's Ogg Vorbis, plays with its exact length.
manifest = json.load(open("build/content/audio/manifest.json"))
music = next(sound for sound in manifest["sounds"] if sound["name"] == "music_startup")
if [music["frames"], manifest["sampleRate"]] not in results["idiomaSoundsPlaying"]:
    print("the start-up theme does not play with its", music["frames"], "frames:", results["idiomaSoundsPlaying"])
    ok = False
# Headless Chromium needs no gesture, so Emscripten's own resume on touchstart may win over the
# page's on touchend (audioStarted says which): either way the first tap must start the sound.
if results["audioStateSuspended"] != "suspended" or results["audioStateAfterFirstTap"] != "running":
    print("the first tap did not start the sound")
    ok = False
for key in ("idiomaSoundsPlaying", "firstFrameMs", "testRoomFrameMs", "testRoomFrameWorkMs", "testRoomFrames", "audioStateBeforeTouch",
            "audioStateSuspended", "audioStateAfterFirstTap", "audioStarted", "audioState", "storageFlushes"):
    print(f"{key}: {results[key]}")
if results["warnings"]:
    print("console warnings:", *results["warnings"], sep="\n  ")
if results["problems"]:
    print("console problems:", *results["problems"], sep="\n  ")
    ok = False
sys.exit(0 if ok else 1)
PY
# Walking must change the picture.
diff=$(compare -metric RMSE "$out/testroom_before.png" "$out/testroom_walking.png" null: 2>&1 | sed 's/ .*//' || true)
echo "test room picture change while walking (RMSE): $diff"
[ "${diff%.*}" -gt 500 ] || { echo "the view did not change while the joystick was pushed"; exit 1; }
echo "browser test passed; screenshots in $out"
