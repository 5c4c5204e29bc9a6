"""Plays the start of the browser build in headless Chromium through the DevTools protocol.

A phone in landscape (800x360 CSS pixels at a pixel ratio of 2, touch only): the language
screen (English), the brightness calibration's done, the menu's play and new game, the intro
film and its loading screen into "Quelva"; then the test room, walked with the on-screen
joystick onto its save point; then the enemy room, where the
save must be read back from IndexedDB. Screenshots go to the output folder; the console's
"Scene loaded: " lines, the first drawn frame, the frame times, the sound's state and the
save read after the reload go to results.json.

    play.py DEVTOOLS_PORT PAGE_URL OUTPUT_FOLDER
"""
import base64
import json
import sys
import time
import urllib.request

import websocket

WIDTH, HEIGHT, RATIO = 800, 360, 2  # CSS pixels; the canvas has 1600x720


class Page:
    def __init__(self, port):
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []  # (seconds since start, text)
        self.start = time.monotonic()

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.take_event(message)

    def take_event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append((time.monotonic() - self.start, text))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append((time.monotonic() - self.start, "EXCEPTION " + details.get("exception", {}).get("description", json.dumps(details))[:3000]))

    def pump(self, seconds):
        """Reads events for `seconds` of wall time."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.ws.settimeout(max(0.01, end - time.monotonic()))
            try:
                self.take_event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def wait_for(self, text, timeout, since=None):
        """Waits for a console line containing `text` (a state, not a moment), among the lines from
        `since` on (default: lines yet to come); fails after `timeout` s."""
        seen = len(self.console) if since is None else since
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if any(text in line for _, line in self.console[seen:]):
                return
            self.pump(0.1)
        raise RuntimeError(f"no console line with {text!r} within {timeout} s; last lines:\n" +
                           "\n".join(line for _, line in self.console[-15:]))

    def evaluate(self, expression, await_promise=False):
        return self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                         awaitPromise=await_promise)["result"].get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def touch(self, kind, x, y, finger=0):
        """A finger at game pixels (x, y), origin bottom left, as the game's scripts give them."""
        points = [] if kind == "touchEnd" else [{"x": x / RATIO, "y": (HEIGHT * RATIO - y) / RATIO, "id": finger}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.pump(0.15)
        self.touch("touchEnd", x, y)
        self.pump(0.15)


def scene_loads(page, since=0):
    return [line.split("Scene loaded: ", 1)[1].strip() for _, line in page.console[since:] if "Scene loaded: " in line]


def main():
    port, url, out = sys.argv[1], sys.argv[2], sys.argv[3]
    page = Page(port)
    page.call("Runtime.enable")
    page.call("Page.enable")
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO, mobile=True,
              screenOrientation={"type": "landscapePrimary", "angle": 90})
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    results = {}

    # The start of the game, from a fresh profile: the first start counts as an update.
    opened = time.monotonic()
    page.call("Page.navigate", url=url)
    page.wait_for("First frame drawn", 120)
    results["firstFrameMs"] = page.evaluate("Module.locuraFrames.firstFrameAt")
    results["firstFrameWallSeconds"] = round(time.monotonic() - opened, 2)
    page.wait_for("Scene loaded: Idioma", 60)
    page.pump(1.5)
    page.screenshot(f"{out}/idioma.png")
    results["idiomaSoundsPlaying"] = page.evaluate(PLAYING_SOUNDS)
    results["audioStateBeforeTouch"] = page.evaluate(AUDIO_STATE)
    # Headless Chromium lets sound start without a gesture; suspended by hand, the context is
    # where a phone's browser leaves it, and the first tap must start it.
    page.evaluate("Promise.all(Object.values(AL.contexts).map(function (c) { return c.audioCtx.suspend(); }))",
                  await_promise=True)
    results["audioStateSuspended"] = page.evaluate(AUDIO_STATE)
    page.tap(*TAPS["english"])
    results["audioStateAfterFirstTap"] = page.evaluate(AUDIO_STATE)
    page.wait_for("Scene loaded: Brillo", 20)
    page.pump(1.0)
    page.screenshot(f"{out}/brillo.png")
    page.tap(*TAPS["brightnessDone"])
    page.wait_for("Scene loaded: Advertencia", 20)
    page.screenshot(f"{out}/advertencia.png")
    page.wait_for("Scene loaded: Menu", 40)
    page.pump(2.0)
    page.screenshot(f"{out}/menu.png")
    page.tap(*TAPS["play"])
    page.pump(0.5)
    page.screenshot(f"{out}/play.png")
    page.tap(*TAPS["newGame"])
    page.wait_for("Scene loaded: Intro", 20)
    page.pump(4.0)
    page.screenshot(f"{out}/intro.png")
    page.wait_for("Scene loaded: Quelva", 60)
    page.pump(2.0)
    page.screenshot(f"{out}/quelva.png")
    results["audioStarted"] = page.evaluate("!!Module.locuraAudioStarted")
    results["audioState"] = page.evaluate(AUDIO_STATE)
    results["storageFlushes"] = page.evaluate("Module.locuraStorageFlushes || 0")
    results["startLoads"] = scene_loads(page)

    # The test room, walked with the joystick (bottom left) pushed forward for two seconds.
    since = len(page.console)
    page.call("Page.navigate", url=url + "?scene=TestRoom")
    page.wait_for("Scene loaded: TestRoom", 60)
    page.pump(2.0)
    page.screenshot(f"{out}/testroom_before.png")
    frames0 = page.evaluate("[Module.locuraFrames.frames, Module.locuraFrames.workMs, performance.now()]")
    page.pump(5.0)
    frames1 = page.evaluate("[Module.locuraFrames.frames, Module.locuraFrames.workMs, performance.now()]")
    count = frames1[0] - frames0[0]
    results["testRoomFrames"] = count
    results["testRoomFrameMs"] = round((frames1[2] - frames0[2]) / max(count, 1), 2)
    results["testRoomFrameWorkMs"] = round((frames1[1] - frames0[1]) / max(count, 1), 2)
    # Forward until the floor mark a few steps ahead saves the game (however slow the frames).
    x, y = TAPS["joystick"]
    walk = len(page.console)
    page.touch("touchStart", x, y, finger=1)
    page.pump(0.1)
    page.touch("touchMove", x, y + 100, finger=1)
    page.pump(1.5)
    page.screenshot(f"{out}/testroom_walking.png")
    page.wait_for("Los datos han sido guardados", 90, since=walk)
    page.touch("touchEnd", x, y + 100, finger=1)
    page.pump(0.5)
    page.screenshot(f"{out}/testroom_after.png")
    results["testRoomLoads"] = scene_loads(page, since)
    # The second page reads the first one's data back from IndexedDB: no "first start" again.
    results["secondPageSawFirstStart"] = any("Se ha detectado una actualización" in line
                                             for _, line in page.console[since:])

    # A third page: the test room's save read back from IndexedDB, and enemies in a build that
    # may have no navigation (they must stand, with one WARN, and nothing may break).
    since = len(page.console)
    page.call("Page.navigate", url=url + "?scene=EnemyRoom")
    page.wait_for("Scene loaded: EnemyRoom", 60)
    results["saveAfterReload"] = page.evaluate(
        "(function () { try { return FS.readFile('/locura-data/saveData.json', { encoding: 'utf8' }); }"
        " catch (e) { return ''; } })()")
    page.pump(4.0)
    page.screenshot(f"{out}/enemyroom.png")
    results["enemyRoomLoads"] = scene_loads(page, since)
    results["problems"] = [line for _, line in page.console if line.startswith("EXCEPTION") or " ERROR " in line]
    results["warnings"] = [line for _, line in page.console if " WARN " in line]
    results["console"] = [f"{t:7.2f} {line}" for t, line in page.console]
    with open(f"{out}/results.json", "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)


# [frames, rate] of each sound the page's Web Audio plays (Emscripten's OpenAL keeps them).
PLAYING_SOUNDS = ("Object.values(AL.currentCtx.sources).filter(function (s) { return s.state === 0x1012; })"
                  ".map(function (s) { var b = s.bufQueue[0]; return [b.length, b.frequency]; })")
AUDIO_STATE = "Object.values(AL.contexts).map(function (c) { return c.audioCtx.state; }).join(',')"

# Game pixels (origin bottom left) of a 1600x720 screen, as in tests/web/start.script.
TAPS = {}

if __name__ == "__main__":
    with open(sys.argv[4] if len(sys.argv) > 4 else __file__.replace("play.py", "taps.json")) as f:
        TAPS.update({k: tuple(v) for k, v in json.load(f).items()})
    main()
