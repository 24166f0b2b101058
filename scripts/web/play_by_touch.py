#!/usr/bin/env python3
"""Plays one level of the page at URL by touch alone, as a player's finger on a phone would:
START, then each station's strokes and its Done button, to the showroom and its photo.

usage: play_by_touch.py URL [WIDTHxHEIGHT@DENSITY]   (default 390x844@2)

URL is any server of the built site (`./salon web --serve`, or another static server). The
browser is headless Chromium on a fresh profile, so the level is a new player's first. Prints
each station as it is reached; exits 0 when the showroom paid 500 and a new 1024x1024 photo is
in the page's storage, else 1.
"""

import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import test_page  # noqa: E402

REFERENCE = (1080.0, 1920.0)  # the UI's reference screen, as the game's scripts aim in it
STEP_S = 1 / 30  # how often a moving finger reports


class Finger:
    """Touches on the page in the game's terms: named objects, and the reference screen's
    pixels (origin bottom left), placed on the page as the game places its UI."""

    def __init__(self, page):
        self.page = page

    def layout(self):
        canvas = self.page.js("""(() => {
            const r = document.getElementById('canvas').getBoundingClientRect();
            return {left: r.left, top: r.top, width: r.width, height: r.height};
          })()""")
        screen = self.page.js("salon.screen()")["screen"]
        return canvas, screen

    def reference(self, x, y):
        canvas, (sw, sh) = self.layout()
        scale = min(sw / REFERENCE[0], sh / REFERENCE[1])
        px = sw / 2 + (x - REFERENCE[0] / 2) * scale
        py = sh / 2 + (y - REFERENCE[1] / 2) * scale
        return (canvas["left"] + px * canvas["width"] / sw,
                canvas["top"] + (sh - py) * canvas["height"] / sh)

    def css_per_reference(self):
        canvas, (sw, sh) = self.layout()
        return min(sw / REFERENCE[0], sh / REFERENCE[1]) * canvas["height"] / sh

    def at(self, name, dx=0.0, dy=0.0):
        """The named object's point, moved by DX DY reference pixels (DY up)."""
        x, y = self.page.point(name)
        k = self.css_per_reference()
        return x + dx * k, y - dy * k

    def tap(self, name):
        self.page.tap(*self.at(name))

    def hold(self, name, seconds):
        x, y = self.at(name)
        self.page.touch("touchStart", x, y)
        time.sleep(seconds)
        self.page.touch("touchEnd")

    def stroke(self, path, seconds):
        """Down at the path's start, along it for `seconds` (path(t), t from 0 to 1), up."""
        x, y = path(0.0)
        self.page.touch("touchStart", x, y)
        started = time.time()
        while (t := (time.time() - started) / seconds) < 1.0:
            x, y = path(t)
            self.page.touch("touchMove", x, y)
            time.sleep(STEP_S)
        self.page.touch("touchMove", *path(1.0))
        self.page.touch("touchEnd")

    def scrub(self, name, seconds, dx=0.0, dy=0.0, half_size=(80.0, 100.0)):
        """Back and forth over the named object (a box of half_size CSS pixels around its
        point, moved by DX DY reference pixels), across twice a second, down and up in 3 s."""
        cx, cy = self.at(name, dx, dy)
        w, h = half_size

        def tri(t):
            return 1 - abs(2 * (t % 1.0) - 1)

        self.stroke(lambda t: (cx - w + 2 * w * tri(t * seconds / 0.5),
                               cy - h + 2 * h * tri(t * seconds / 3.0)), seconds)

    def through(self, points, seconds_each):
        """Down at the first point, then straight to each next one in seconds_each."""
        legs = list(zip(points, points[1:]))

        def path(t):
            i = min(int(t * len(legs)), len(legs) - 1)
            (x0, y0), (x1, y1) = legs[i]
            f = t * len(legs) - i
            return x0 + (x1 - x0) * f, y0 + (y1 - y0) * f

        self.stroke(path, seconds_each * len(legs))


def wait_for(page, state, seconds):
    try:
        page.wait_state(state, seconds)
        return True
    except devtools.DevToolsError:
        return False


def play_level(page, say):
    finger = Finger(page)
    page.open()
    check(wait_for(page, "Menu", 60), f"no menu: the page is in {page.js('salon.state()')!r}")
    photos_before = [f for f in page.js("salon.files()") if f.endswith(" pic.png")]
    money_before = stored(page, "money", 100)
    finger.tap("StartButton")
    check(wait_for(page, "Cutting", 30), "START did not begin the level")

    def station(name, next_state, strokes, tries=3):
        say(f"station: {name}")
        time.sleep(1.5)  # the camera moves to the station
        for attempt in range(tries):
            strokes(attempt)
            time.sleep(0.8)
            finger.tap("DoneButton")
            if wait_for(page, next_state, 6):
                return
            say(f"  {name}: not done yet after try {attempt + 1}, again")
        raise test_page.CheckFailed(f"{name}: Done did not lead to {next_state} after {tries} tries")

    def trimming(attempt):
        finger.scrub("Dog", 6 if attempt == 0 else 3, 0, -150)
        finger.hold("TurnRightButton", 1.5)
        finger.scrub("Dog", 6 if attempt == 0 else 3, 0, -150)

    def colouring(attempt):
        finger.tap("ColorButton1")
        time.sleep(0.3)
        can = finger.at("SprayCan")
        finger.through([can, finger.at("Dog"), finger.at("Dog", -70, 90), finger.at("Dog", 70, -60)],
                       0.5)

    def soaping(attempt):
        finger.scrub("DogRig", 2.5, 0, -150)

    def rinsing(attempt):
        nozzle = finger.at("WaterNozzle")
        sway = [finger.reference(x, y) for x, y in
                ((800, 890), (680, 800), (780, 870), (700, 820), (760, 890), (730, 840))]
        finger.through([nozzle, *sway], 2.0)

    def drying(attempt):
        x, y = finger.reference(600, 480)
        page.touch("touchStart", x, y)
        time.sleep(18 if attempt == 0 else 8)
        page.touch("touchEnd")

    def dressing(attempt):
        finger.tap("AccessoryButton0")
        time.sleep(1.0)

    station("Cutting", "Idle", trimming)
    station("Idle", "Shower", colouring)
    station("Shower", "Wash", soaping)
    station("Wash", "Fan", rinsing)
    station("Fan", "Acc", drying)
    station("Acc", "Showroom", dressing)
    say("station: Showroom")
    # The photo is drawn as the showroom opens and written over the next frames.
    deadline = time.time() + 30
    while time.time() < deadline:
        photos = [f for f in page.js("salon.files()") if f.endswith(" pic.png")]
        if len(photos) > len(photos_before) and page.js("salon.flushed()"):
            break
        time.sleep(0.25)
    new = sorted(set(photos) - set(photos_before))
    check(new, f"no new photo in the page's storage: {photos}")
    size = test_page.png_size(page.file_bytes(new[0]))
    check(size == (1024, 1024), f"the photo is {size[0]}x{size[1]}")
    money = stored(page, "money", 100)
    check(money == money_before + 500, f"money went from {money_before} to {money}, not +500")
    return new[0], money


def stored(page, key, unset):
    if "settings.json" not in page.js("salon.files()"):
        return unset
    return json.loads(page.file_bytes("settings.json")).get(key, unset)


def check(condition, why):
    if not condition:
        raise test_page.CheckFailed(why)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[3])
    url = sys.argv[1]
    shape = re.fullmatch(r"(\d+)x(\d+)@([\d.]+)", sys.argv[2] if len(sys.argv) == 3 else "390x844@2")
    if not shape:
        sys.exit("play_by_touch.py: the size is WIDTHxHEIGHT@DENSITY, as 390x844@2")
    width, height, density = int(shape[1]), int(shape[2]), float(shape[3])
    started = time.time()
    browser = devtools.Browser(width, height, density)
    page = test_page.Page(browser, url)

    def say(text):
        print(f"touch: {time.time() - started:5.1f} s  {text}", flush=True)

    try:
        photo, money = play_level(page, say)
        frames = page.js("salon.frames()") or {}
        say(f"the showroom paid: money {money}; the photo {photo!r} is 1024x1024 in the page's storage")
        for state in ("Cutting", "Shower", "Wash", "Fan"):
            f = frames.get(state)
            if f:
                say(f"  {state}: {f['frames']} frames, game ms per frame median {f['median_ms']:.1f}, "
                    f"p99 {f['p99_ms']:.1f}")
        say(f"renderer {browser.renderer}; load {'/'.join(f'{x:.1f}' for x in os.getloadavg())}")
        return 0
    except (test_page.CheckFailed, devtools.DevToolsError) as e:
        say(f"FAILED: {e}")
        for line in page.s.console_lines()[-15:]:
            print("       console: " + line)
        return 1
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
