#!/usr/bin/env python3
"""Takes a picture of the built page in headless Chromium at a phone's size, for the docs.

usage: screenshot.py SITE_DIR OUT.png [WIDTHxHEIGHT@DENSITY]   (default 390x844@2)

Opens the page on a fresh profile (a new player: $100, no photos), waits for the menu and
for the scene to settle, and writes the screenshot (the CSS size times the density).
"""

import base64
import os
import re
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import serve  # noqa: E402
import test_page  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip().splitlines()[2])
    site, out = sys.argv[1], sys.argv[2]
    shape = re.fullmatch(r"(\d+)x(\d+)@([\d.]+)", sys.argv[3] if len(sys.argv) == 4 else "390x844@2")
    if not shape:
        sys.exit("screenshot.py: the size is WIDTHxHEIGHT@DENSITY, as 390x844@2")
    width, height, density = int(shape[1]), int(shape[2]), float(shape[3])
    server = serve.make_server(site, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    browser = devtools.Browser(width, height, density)
    try:
        page = test_page.Page(browser, f"http://127.0.0.1:{server.server_address[1]}/")
        page.open()
        page.wait_state("Menu", 30)
        time.sleep(2.0)  # the menu's entrance and the dog's idle settle
        data = base64.b64decode(page.screenshot())
    finally:
        browser.close()
        server.shutdown()
    with open(out + ".tmp", "wb") as f:
        f.write(data)
    os.replace(out + ".tmp", out)
    print(f"screenshot: {out} ({width}x{height} CSS px at density {density:g}, "
          f"{browser.renderer})")


if __name__ == "__main__":
    main()
