#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 until Ctrl-C: usage: serve.py SITE_DIR [PORT]."""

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
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8640
    try:
        server = make_server(site, port)
    except OSError as e:
        sys.exit(f"salon web: cannot serve on 127.0.0.1:{port}: {e.strerror}")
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
