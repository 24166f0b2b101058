#!/usr/bin/env python3
"""Plays the built web page in headless Chromium, by touch, as a phone would.

usage: test_page.py SITE_DIR

Serves SITE_DIR on a free local port, opens it at a phone's size with touch on, and checks:
the first frame is drawn; a tap on START begins trimming; drags over the dog cut its fur; a
hidden page takes the game to the background and back; a reload keeps what the game saved; a
download gives the stored file's bytes; the album viewer's download button offers a stored
photo's bytes; where the browser can share files (a stand-in here, as Chromium on Linux
cannot), that button shares the photo as one file, a closed share sheet says nothing and a
failed share is told and downloads instead; a resize or rotation relayouts the game; ?demo plays the built-in demo to the
showroom and leaves the photo and the money in the data directory (and a new player's level
played by touch alone, as play_by_touch.py does, pays likewise); both are still there after
a reload; the album's download gives the photo's bytes (SALON_WEB_DEMO=0 leaves the demo
out). Prints one line per check and the page's own measurements; exits 1 when any check
failed.
"""

import base64
import gzip
import json
import os
import struct
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import serve  # noqa: E402

# play_by_touch.py imports this file as test_page: run as a script, it is that module, so its
# CheckFailed is the one the checks here catch.
sys.modules.setdefault("test_page", sys.modules[__name__])

PHONE = (390, 844, 2.0)  # CSS pixels and density of a common phone in portrait
# The demo plays on a small page, a phone's shape at density 1: its fixed screen points are in
# the game's reference pixels, so they land where they do on a 1080x1920 screen, and the
# software WebGL here draws a small page several times quicker (a few minutes for the demo's
# 5800 frames rather than a quarter of an hour at 1080x1920).
DEMO_PAGE = (360, 640, 1.0)
DEMO_TIMEOUT_S = float(os.environ.get("SALON_WEB_DEMO_TIMEOUT", "1200"))
PLAY_DEMO = os.environ.get("SALON_WEB_DEMO", "1") != "0"
LEVEL_STATIONS = ["Cutting", "Idle", "Shower", "Wash", "Fan", "Acc", "Showroom"]


# The browser's file sharing as the page sees it, where Chromium has none: every file handed
# to share is kept (name, type, bytes in base64) and the share answers as
# window.salonShare.answer says: "share" (done), "cancel" (the player closed the sheet) or
# "fail" (the target could not take it).
FAKE_SHARE = """(() => {
  const record = { answer: 'share', calls: [] };
  window.salonShare = record;
  const base64 = async (file) => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 32768)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(text);
  };
  Object.defineProperty(navigator, 'canShare', { configurable: true,
    value: (data) => !!(data && Array.isArray(data.files) && data.files.every((f) => f instanceof File)) });
  Object.defineProperty(navigator, 'share', { configurable: true, value: async (data) => {
    const call = { files: [], settled: false };
    record.calls.push(call);
    for (const f of data.files || []) call.files.push({ name: f.name, type: f.type, bytes: await base64(f) });
    const answer = record.answer;
    // Settled a moment after the page's promise has its answer and has acted on it.
    setTimeout(() => { call.settled = true; }, 50);
    if (answer === 'cancel') throw new DOMException('Share canceled', 'AbortError');
    if (answer === 'fail') throw new DOMException('Sharing failed', 'DataError');
  } });
})();"""


class CheckFailed(Exception):
    pass


def check(condition, why):
    if not condition:
        raise CheckFailed(why)


class Page:
    def __init__(self, browser, base_url):
        self.b = browser
        self.s = browser.page
        self.base_url = base_url

    def open(self, query=""):
        """Navigates and waits for the first drawn frame; seconds from navigation to it."""
        self.s.call("Page.navigate", {"url": self.base_url + query})
        started = time.time()
        self.s.evaluate("""new Promise((resolve) => {
            const wait = () => (window.salon ? resolve() : setTimeout(wait, 5)); wait();
          }).then(() => salon.ready).then(() => true)""", timeout=60)
        return time.time() - started

    def js(self, expression, timeout=60):
        return self.s.evaluate(expression, timeout=timeout)

    def wait_state(self, state, timeout):
        self.js(f"""new Promise((resolve, reject) => {{
            const until = performance.now() + {timeout * 1000};
            const poll = () => {{
              if (salon.state() === {json.dumps(state)}) return resolve(true);
              if (performance.now() > until)
                return reject(new Error('still in state ' + salon.state() + ', not {state}'));
              setTimeout(poll, 20);
            }};
            poll();
          }})""", timeout=timeout + 10)

    def point(self, name):
        p = self.js(f"salon.point({json.dumps(name)})")
        return p["x"], p["y"]

    def touch(self, kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "id": 1}]
        self.s.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.15)
        self.touch("touchEnd")

    def set_window_state(self, state):
        """Minimises ("minimized") or restores ("normal") the browser's window: a minimised
        window's page is hidden, as a phone's when the player leaves the browser."""
        targets = self.b.browser.call("Target.getTargets")["targetInfos"]
        target = next(t["targetId"] for t in targets if t["type"] == "page")
        window = self.b.browser.call("Browser.getWindowForTarget", {"targetId": target})
        self.b.browser.call("Browser.setWindowBounds", {
            "windowId": window["windowId"], "bounds": {"windowState": state}})

    def allow_downloads(self):
        """A fresh folder the browser saves downloads into, without asking."""
        folder = tempfile.mkdtemp(prefix="salon-downloads-")
        self.b.browser.call("Browser.setDownloadBehavior",
                            {"behavior": "allow", "downloadPath": folder})
        return folder

    def downloaded(self, folder, name, size, timeout=20):
        """The bytes of the download `name` once it has `size` bytes; None if it never came."""
        target = os.path.join(folder, name)
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(target) and os.path.getsize(target) == size:
                with open(target, "rb") as f:
                    return f.read()
            time.sleep(0.1)
        return None

    def screenshot(self):
        return self.s.call("Page.captureScreenshot", {"format": "png"})["data"]

    def difference(self, a, b, box):
        """Mean absolute difference of two screenshots' RGB in box (CSS pixels), 0..255."""
        return self.js(f"""(async () => {{
            const load = async (data) => createImageBitmap(
                await (await fetch('data:image/png;base64,' + data)).blob());
            const [a, b] = await Promise.all([load({json.dumps(a)}), load({json.dumps(b)})]);
            const scale = a.width / window.innerWidth;
            const [x, y, w, h] = {json.dumps(box)}.map((v) => Math.round(v * scale));
            const pixels = (img) => {{
              const c = new OffscreenCanvas(a.width, a.height);
              const g = c.getContext('2d');
              g.drawImage(img, 0, 0);
              return g.getImageData(x, y, w, h).data;
            }};
            const pa = pixels(a), pb = pixels(b);
            let sum = 0;
            for (let i = 0; i < pa.length; i += 4)
              sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
            return sum / (pa.length / 4) / 3;
          }})()""")

    def colours(self, shot):
        """How many distinct colours (6 bits a channel) the screenshot shows."""
        return self.js(f"""(async () => {{
            const img = await createImageBitmap(
                await (await fetch('data:image/png;base64,' + {json.dumps(shot)})).blob());
            const c = new OffscreenCanvas(img.width, img.height);
            const g = c.getContext('2d');
            g.drawImage(img, 0, 0);
            const d = g.getImageData(0, 0, img.width, img.height).data;
            const seen = new Set();
            for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 2) << 12 | (d[i + 1] >> 2) << 6 | d[i + 2] >> 2);
            return seen.size;
          }})()""")

    def file_bytes(self, name):
        data = self.js(f"""(() => {{
            const bytes = salon.readFile({json.dumps(name)});
            let text = '';
            for (let i = 0; i < bytes.length; i += 32768)
              text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
            return btoa(text);
          }})()""")
        return base64.b64decode(data)


def png_size(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", "not a PNG file")
    return struct.unpack(">II", data[16:24])


def run_checks(page, browser, measured):
    results = []

    def case(name, body):
        started = time.time()
        try:
            note = body()
            results.append(True)
            print(f"web: ok   {name} ({time.time() - started:.1f} s){': ' + note if note else ''}",
                  flush=True)
        except (CheckFailed, devtools.DevToolsError) as e:
            results.append(False)
            print(f"web: FAIL {name}: {e}", flush=True)
            for line in page.s.console_lines()[-15:]:
                print("       console: " + line)

    def first_frame():
        took = page.open()
        measured["first_frame_s"] = took
        # A drawn scene has many colours; a page that drew nothing has one or two.
        colours = page.colours(page.screenshot())
        check(colours >= 16, f"the page shows only {colours} colours")
        state = page.js("salon.state()")
        return f"first frame {took:.2f} s after navigation, {colours} colours, state {state or 'start-up'}"

    def tap_start():
        page.wait_state("Menu", 30)
        x, y = page.point("StartButton")
        check(0 <= x <= PHONE[0] and 0 <= y <= PHONE[1], f"START is off the page at {x:.0f},{y:.0f}")
        page.tap(x, y)
        page.wait_state("Cutting", 30)
        return f"START at {x:.0f},{y:.0f} CSS px"

    def drag_cuts_fur():
        time.sleep(2.0)  # the camera settles on the trimming station
        x, y = page.point("Dog")
        box = [x - 90, y - 110, 180, 220]
        before = page.screenshot()
        time.sleep(1.0)
        idle = page.screenshot()
        noise = page.difference(before, idle, box)
        # Sweeps a little below the dog's centre: the shaver works just above the finger.
        page.touch("touchStart", x - 80, y + 40)
        for sweep in range(6):
            for i in range(9):
                t = i / 8 if sweep % 2 == 0 else 1 - i / 8
                page.touch("touchMove", x - 80 + 160 * t, y + 40 - 10 * sweep)
                time.sleep(0.03)
        page.touch("touchEnd")
        time.sleep(0.5)
        after = page.screenshot()
        cut = page.difference(idle, after, box)
        check(cut > max(3 * noise, 2.0),
              f"the dog's pixels changed by {cut:.2f} after the drags, {noise:.2f} when idle")
        cutting = (page.js("salon.frames()") or {}).get("Cutting", {})
        measured["trimming"] = cutting
        return (f"dog region changed {cut:.2f} (idle {noise:.2f}) of 255; trimming frames "
                f"{cutting.get('frames')}, ms median {cutting.get('median_ms', 0):.1f}, "
                f"p99 {cutting.get('p99_ms', 0):.1f}")

    def demo_to_photo():
        started = time.time()
        page.s.call("Emulation.setDeviceMetricsOverride", {
            "width": DEMO_PAGE[0], "height": DEMO_PAGE[1], "deviceScaleFactor": DEMO_PAGE[2],
            "mobile": True})
        # A fresh data directory, as the native demo starts from.
        origin = page.base_url.rstrip("/")
        page.s.call("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})
        page.open("?demo")
        page.js(f"""new Promise((resolve, reject) => {{
            const until = performance.now() + {DEMO_TIMEOUT_S * 1000};
            const poll = () => {{
              if (salon.stopped() !== null) return resolve(true);
              if (performance.now() > until) return reject(new Error('the demo is still in ' + salon.state()));
              setTimeout(poll, 250);
            }};
            poll();
          }})""", timeout=DEMO_TIMEOUT_S + 30)
        status = page.js("salon.stopped()")
        check(status == 0, f"the demo ended with status {status}")
        check(page.js("salon.flushed()"), "the demo's files did not reach the browser's storage")
        files = page.js("salon.files()")
        check("0 pic.png" in files, f"no '0 pic.png' among {files}")
        size = png_size(page.file_bytes("0 pic.png"))
        check(size == (1024, 1024), f"the photo is {size[0]}x{size[1]}, not 1024x1024")
        settings = json.loads(page.file_bytes("settings.json"))
        check(settings.get("money") == 600, f"money is {settings.get('money')}, not 100 + 500")
        # The native demo's station lines, in the order of the level's stations.
        stations = [line.split()[1] for line in page.s.console_lines()
                    if line.startswith("station: ")]
        level = iter(stations)
        missing = [station for station in LEVEL_STATIONS if station not in level]
        check(not missing, f"the console's stations {stations} miss {missing} in the level's order")
        # The page's own frame summary: the game's time per frame, by state.
        frames = page.js("salon.frames()") or {}
        measured["demo"] = frames
        measured["demo_s"] = time.time() - started
        summary = ", ".join(f"{state} {f['median_ms']:.1f}/{f['p99_ms']:.1f}/{f['max_ms']:.1f}"
                            for state, f in sorted(frames.items()))
        return (f"{len(files)} files, money {settings['money']}; "
                f"ms per frame median/p99/max: {summary}")

    def hidden_page_is_background():
        # Between frames: the clock only moves in a frame.
        before = page.js("salon.clock()")
        check(not before["background"] and before["mixerPaused"] is False,
              f"not playing before the page is hidden: {before}")
        page.set_window_state("minimized")
        away = page.js("({hidden: document.hidden, clock: salon.clock()})")
        check(away["hidden"], "the minimised window's page is not hidden")
        check(away["clock"]["background"], f"a hidden page's game is not in the background: {away}")
        check(away["clock"]["mixerPaused"], f"a hidden page's mixer plays on: {away}")
        time.sleep(1.5)
        still = page.js("salon.clock()")
        check(still["seconds"] == away["clock"]["seconds"],
              f"game time went on while hidden: {away['clock']} then {still}")
        shown_at = page.js("performance.now()")
        page.set_window_state("normal")
        back = page.js(f"""new Promise((resolve, reject) => {{
            const first = salon.clock().frame, until = performance.now() + 20000;
            const poll = () => {{
              const c = salon.clock();
              if (c.frame >= first + 4) return resolve({{clock: c, since: performance.now() - {shown_at}}});
              if (performance.now() > until) return reject(new Error('no frames after the return'));
              requestAnimationFrame(poll);
            }};
            poll();
          }})""")
        clock = back["clock"]
        check(not clock["background"] and clock["mixerPaused"] is False,
              f"the game did not come back from the background: {clock}")
        # The frames since the return count their own time, not the time away.
        moved = clock["seconds"] - still["seconds"]
        since = back["since"] / 1000
        check(0 < moved <= since + 0.005,
              f"game time moved {moved:.3f} s over {clock['frame'] - still['frame']} frames "
              f"in the {since:.3f} s since the return")
        return (f"game time stood {1.5:.1f} s while hidden; moved {moved:.3f} s in the "
                f"{since:.3f} s after the return")

    def album_download_button_offers_the_photo():
        # A real PNG (drawn by the browser, a photo's size) put in the data directory and kept
        # in storage; the game finds it as photo 0 when it starts after the reload.
        name = "0 pic.png"
        page.js(f"""(async () => {{
            const c = new OffscreenCanvas(1024, 1024), g = c.getContext('2d');
            const grad = g.createLinearGradient(0, 0, 1024, 1024);
            grad.addColorStop(0, '#e8a0b8');
            grad.addColorStop(1, '#3a6ea5');
            g.fillStyle = grad;
            g.fillRect(0, 0, 1024, 1024);
            g.fillStyle = '#fff';
            g.beginPath();
            g.arc(512, 560, 260, 0, 2 * Math.PI);
            g.fill();
            const bytes = new Uint8Array(await (await c.convertToBlob({{type: 'image/png'}})).arrayBuffer());
            Module.FS.writeFile('/data/' + {json.dumps(name)}, bytes);
            await new Promise((resolve, reject) =>
                Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
          }})()""")
        expected = page.file_bytes(name)
        check(png_size(expected) == (1024, 1024), "the seeded photo is not a 1024x1024 PNG")
        page.open()
        page.wait_state("Menu", 30)
        page.tap(*page.point("GalleryButton"))
        page.wait_state("Gallery", 30)
        time.sleep(1.0)  # the album's thumbnail is read off the frame
        page.tap(*page.point("AlbumFrame0"))
        time.sleep(1.0)  # the viewer opens and reads the full photo
        folder = page.allow_downloads()
        x, y = page.point("PhotoDownloadButton")
        page.tap(x, y)
        got = page.downloaded(folder, name, len(expected))
        check(got is not None,
              f"tapping the download button at {x:.0f},{y:.0f} offered nothing: {os.listdir(folder)}")
        check(got == expected, f"the offered {name} is not the stored photo's bytes")
        check(page.js("salon.state()") == "Gallery", "the download left the album")
        return f"{name}: {len(expected)} bytes offered from the viewer's button at {x:.0f},{y:.0f}"

    def album_shares_where_files_can_be_shared():
        # Chromium here cannot share files, so the page is told it can: a stand-in for the
        # browser's share, put in before the page's own scripts, keeps what it was handed and
        # answers as the test asks (shared, closed by the player, or failed).
        injected = page.s.call("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_SHARE})
        try:
            name = "0 pic.png"
            page.open()
            check(name in page.js("salon.files()"), f"no stored {name} to share")
            expected = page.file_bytes(name)
            page.wait_state("Menu", 30)
            page.tap(*page.point("GalleryButton"))
            page.wait_state("Gallery", 30)
            time.sleep(1.0)
            page.tap(*page.point("AlbumFrame0"))
            time.sleep(1.0)
            folder = page.allow_downloads()
            x, y = page.point("PhotoDownloadButton")
            notes = []
            for n, (answer, downloads, told) in enumerate(
                    (("share", False, False), ("cancel", False, False), ("fail", True, True))):
                page.js(f"window.salonShare.answer = {json.dumps(answer)}")
                page.tap(x, y)
                calls = page.js(f"""new Promise((resolve, reject) => {{
                    const until = performance.now() + 10000;
                    const poll = () => {{
                      if (salonShare.calls.length > {n} && salonShare.calls[{n}].settled)
                        return resolve(salonShare.calls);
                      if (performance.now() > until) return reject(new Error('share was not called'));
                      setTimeout(poll, 20);
                    }};
                    poll();
                  }})""")
                call = calls[n]
                check(len(call["files"]) == 1, f"{answer}: share was handed {len(call['files'])} files")
                shared = call["files"][0]
                check(shared["name"] == name and shared["type"] == "image/png",
                      f"{answer}: share was handed {shared['name']!r} of type {shared['type']!r}")
                check(base64.b64decode(shared["bytes"]) == expected,
                      f"{answer}: the shared file is not the stored photo's bytes")
                got = page.downloaded(folder, name, len(expected), timeout=5 if downloads else 1.5)
                if downloads:
                    check(got == expected, f"{answer}: no download of the photo took the failed share's place")
                    os.remove(os.path.join(folder, name))
                else:
                    check(got is None and not os.listdir(folder),
                          f"{answer}: a download was offered as well: {os.listdir(folder)}")
                shown = page.js("(() => { const n = document.getElementById('notice');"
                                " return n.hidden ? null : n.textContent; })()")
                if told:
                    check(shown and "could not be shared" in shown,
                          f"{answer}: the failed share was not told to the player: {shown!r}")
                else:
                    check(shown is None, f"{answer}: the player was told {shown!r}")
                notes.append(f"{answer}: {'download, told' if told else 'nothing more'}")
            check(page.js("salon.state()") == "Gallery", "sharing left the album")
        finally:
            page.s.call("Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": injected["identifier"]})
        return f"{name} ({len(expected)} bytes) handed to share as one file; " + "; ".join(notes)

    def resize_relayouts():
        # Portrait, landscape (the canvas stays a portrait column), portrait again at another
        # density, and a smaller phone: each time the canvas's pixels follow its CSS size and
        # the density, and START sits inside the canvas where the new layout puts it.
        page.open()
        page.wait_state("Menu", 30)
        shapes = [(390, 844, 2.0), (844, 390, 2.0), (390, 844, 3.0), (360, 740, 1.5)]
        seen = []
        for width, height, density in shapes:
            page.s.call("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": density, "mobile": True})
            # A few frames for the resize to reach the game and its layout.
            canvas = page.js("""new Promise((resolve) => {
                let frames = 0;
                const tick = () => {
                  if (++frames < 6) return requestAnimationFrame(tick);
                  const r = document.getElementById('canvas').getBoundingClientRect();
                  const c = document.getElementById('canvas');
                  resolve({left: r.left, top: r.top, width: r.width, height: r.height,
                           pixels: [c.width, c.height], density: devicePixelRatio,
                           inner: [innerWidth, innerHeight]});
                };
                requestAnimationFrame(tick);
              })""")
            shape = f"{width}x{height}@{density}"
            check(canvas["inner"] == [width, height] and canvas["density"] == density,
                  f"{shape}: the page did not take the new size: {canvas}")
            want = [round(canvas["width"] * density), round(canvas["height"] * density)]
            check(all(abs(p - w) <= 1 for p, w in zip(canvas["pixels"], want)),
                  f"{shape}: the canvas has {canvas['pixels']} pixels, its CSS size times the "
                  f"density is {want}")
            # The game's screen takes the canvas's shape (its pixels, up to 1920 high).
            game = page.js("salon.screen()")
            check(game["drawable"] == canvas["pixels"],
                  f"{shape}: the game draws into {game['drawable']}, the canvas has {canvas['pixels']}")
            tall = min(canvas["pixels"][1], 1920)
            wide = round(tall * canvas["pixels"][0] / canvas["pixels"][1])
            check(abs(game["screen"][0] - wide) <= 1 and game["screen"][1] == tall,
                  f"{shape}: the game's screen is {game['screen']}, not {wide}x{tall} for a canvas "
                  f"of {canvas['pixels']}")
            x, y = page.point("StartButton")
            inside = (canvas["left"] <= x <= canvas["left"] + canvas["width"] and
                      canvas["top"] <= y <= canvas["top"] + canvas["height"])
            check(inside, f"{shape}: START at {x:.0f},{y:.0f} is outside the canvas {canvas}")
            seen.append((shape, x, y, game["screen"]))
        check(abs(seen[0][1] - seen[1][1]) + abs(seen[0][2] - seen[1][2]) > 20,
              f"START did not move from portrait to landscape: {seen[:2]}")
        # The last layout takes a real tap where it puts START.
        page.tap(seen[-1][1], seen[-1][2])
        page.wait_state("Cutting", 30)
        page.s.call("Emulation.setDeviceMetricsOverride", {
            "width": PHONE[0], "height": PHONE[1], "deviceScaleFactor": PHONE[2], "mobile": True})
        return "; ".join(f"{shape} START {x:.0f},{y:.0f} screen {px[0]}x{px[1]}"
                         for shape, x, y, px in seen)

    def level_by_touch():
        import play_by_touch  # it builds on this file's Page

        origin = page.base_url.rstrip("/")
        page.s.call("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})
        reached = []
        photo, money = play_by_touch.play_level(page, reached.append)
        stations = [line.split()[1] for line in reached if line.startswith("station: ")]
        check(stations == LEVEL_STATIONS, f"the stations reached were {stations}")
        retries = sum(1 for line in reached if "again" in line)
        return f"{len(stations)} stations, {retries} strokes again; money {money}, {photo!r} 1024x1024"

    saved = {}

    def reload_keeps_saves():
        check(page.js("salon.flushed()"), "the saves did not reach the browser's storage")
        files = page.js("salon.files()")
        check("settings.json" in files, f"the game saved no settings.json: {files}")
        saved["settings"] = page.file_bytes("settings.json")
        page.open()
        after = page.js("salon.files()")
        check(set(files) <= set(after), f"files lost over a reload: {sorted(set(files) - set(after))}")
        check(page.file_bytes("settings.json") == saved["settings"],
              "settings.json read back after a reload differs from what was saved")
        return f"{len(files)} files kept: {', '.join(sorted(files))}"

    def download_gives_bytes_of(name):
        folder = tempfile.mkdtemp(prefix="salon-downloads-")
        browser.browser.call("Browser.setDownloadBehavior",
                             {"behavior": "allow", "downloadPath": folder})
        expected = page.file_bytes(name)
        offered = page.js(f"salon.download({json.dumps(name)})")
        check(offered.get("via") == "download", f"offered as {offered}")
        target = os.path.join(folder, name)
        deadline = time.time() + 20
        while time.time() < deadline and not (os.path.exists(target) and
                                              os.path.getsize(target) == len(expected)):
            time.sleep(0.1)
        check(os.path.exists(target), f"nothing downloaded into {folder}: {os.listdir(folder)}")
        with open(target, "rb") as f:
            check(f.read() == expected, f"the downloaded {name} is not the stored file's bytes")
        return f"{name}: {len(expected)} bytes"

    def reload_keeps_them():
        saved["photo"] = page.file_bytes("0 pic.png")
        saved["settings"] = page.file_bytes("settings.json")
        page.open()
        check(page.file_bytes("0 pic.png") == saved["photo"], "the photo changed over a reload")
        money = json.loads(page.file_bytes("settings.json")).get("money")
        check(money == 600, f"money is {money} after a reload")
        return "photo and money still there"

    case("the page draws its first frame", first_frame)
    case("a touch tap on START enters trimming", tap_start)
    case("touch drags over the dog cut its fur", drag_cuts_fur)
    case("a hidden page puts the game in the background and back", hidden_page_is_background)
    case("a reload keeps what the game saved", reload_keeps_saves)
    case("a download gives the stored file's bytes", lambda: download_gives_bytes_of("settings.json"))
    case("the album's download button offers the photo's bytes",
         album_download_button_offers_the_photo)
    case("the album shares the photo where the browser can share files",
         album_shares_where_files_can_be_shared)
    case("a rotation or resize relayouts the game", resize_relayouts)
    case("a new player's level played by touch alone pays and keeps its photo", level_by_touch)
    if PLAY_DEMO:
        case("?demo plays to the showroom and keeps the photo and money", demo_to_photo)
        if results[-1]:
            case("after a reload the photo and money are still there", reload_keeps_them)
            case("the album's download gives the photo's bytes",
                 lambda: download_gives_bytes_of("0 pic.png"))
    else:
        print("web: skipped ?demo to the photo (SALON_WEB_DEMO=0)")
    return all(results)


def print_measurements(measured, site, browser):
    """The page's own numbers, for the notes: the game's main-thread time per frame (logic and
    draw submission) by state, the photo's frames, the first frame and the program's size."""
    load = "/".join(f"{x:.1f}" for x in os.getloadavg())
    print(f"web: measured in headless Chromium ({browser.renderer}), machine load {load}")

    def line(what, f):
        if f and f.get("frames"):
            print(f"web:   {what}: {f['frames']} frames, ms median {f['median_ms']:.1f}, "
                  f"p99 {f['p99_ms']:.1f}, max {f['max_ms']:.1f}")

    if "first_frame_s" in measured:
        print(f"web:   first frame {measured['first_frame_s']:.2f} s after navigation")
    line(f"trimming by touch at {PHONE[0]}x{PHONE[1]}@{PHONE[2]:g}", measured.get("trimming"))
    demo = measured.get("demo") or {}
    if demo:
        print(f"web:   the demo at {DEMO_PAGE[0]}x{DEMO_PAGE[1]}@{DEMO_PAGE[2]:g}: "
              f"{sum(f['frames'] for f in demo.values())} frames in {measured['demo_s']:.0f} s")
        for state, what in (("Cutting", "trimming"), ("Shower", "soaping"), ("Wash", "rinsing"),
                            ("Fan", "drying")):
            line(f"  {what} ({state})", demo.get(state))
        photo = demo.get("Photo")
        if photo:
            print(f"web:     the after photo: {photo['frames']} frames from its draw to its file, "
                  f"ms {photo['total_ms']:.1f} in all, the longest {photo['max_ms']:.1f}")
            each = photo.get("each") or []
            if each:
                print("web:       its frames, ms: " + " ".join(f"{f['ms']:.1f}" for f in each))
                held = sum(1 for f in each if "screen held for a read" in f)
                read = [f for f in each if "photo read-back" in f]
                print(f"web:       {held} of them kept the screen's image while the GPU caught "
                      f"up; the read-back took "
                      + ", ".join(f"{f['photo read-back']:.1f}" for f in read) + " ms")
            for i, f in sorted(enumerate(each), key=lambda e: -e[1]["ms"])[:3]:
                parts = ", ".join(f"{k} {v:.1f}" for k, v in f.items() if k != "ms" and v >= 0.05)
                print(f"web:       frame {i + 1}: {f['ms']:.1f} ms ({parts})")
    with open(os.path.join(site, "salon.wasm"), "rb") as f:
        wasm = f.read()
    print(f"web:   salon.wasm {len(wasm) / 1e6:.2f} MB, "
          f"{len(gzip.compress(wasm, 9)) / 1e6:.2f} MB gzipped")


def main():
    site = sys.argv[1]
    server = serve.make_server(site, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base_url = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = devtools.Browser(*PHONE)
    measured = {}
    try:
        ok = run_checks(Page(browser, base_url), browser, measured)
        print_measurements(measured, site, browser)
    finally:
        browser.close()
        server.shutdown()
    print("web: all page checks passed" if ok else "web: some page checks FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
