#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 until Ctrl-C: usage: serve.py SITE_DIR [PORT]."""

import errno
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        # A rebuilt page is picked up by a reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def make_server(site, port):
    handler = functools.partial(Handler, directory=site)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    site = sys.argv[1]
    port = sys.argv[2] if len(sys.argv) > 2 else "8640"
    if not port.isdigit() or not 0 <= int(port) <= 65535:
        sys.exit(f"salon web: the port must be a number from 0 to 65535, not {port!r}")
    port = int(port)
    try:
        server = make_server(site, port)
    except OSError as e:
        why = e.strerror or str(e)
        if e.errno == errno.EADDRINUSE:
            why += " (another server has it: stop that one or give another port)"
        sys.exit(f"salon web: cannot serve on 127.0.0.1:{port}: {why}")
    print(f"salon web: serving {site} at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
