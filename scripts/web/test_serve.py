#!/usr/bin/env python3
"""Checks `./salon web --serve` as a player starts it: it refuses a bad port before building,
says so when the port is taken, and otherwise serves the built site on 127.0.0.1 alone, each
file with its bytes and the type the browser needs, until Ctrl-C ends it.

usage: test_serve.py SITE_DIR   (the site `./salon web` built; it is served again from there)
Prints one line per check; exits 1 when any failed.
"""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SALON = os.path.join(ROOT, "salon")
# The build before serving is a no-op after `./salon web`; a cold one takes minutes.
START_TIMEOUT_S = 900


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def salon_web(*args, timeout=START_TIMEOUT_S):
    return subprocess.run([SALON, "web", *args], capture_output=True, text=True, timeout=timeout)


class Served:
    """`./salon web --serve PORT` in its own process group, until stop()."""

    def __init__(self, port):
        self.errors = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([SALON, "web", "--serve", str(port)], stdout=subprocess.PIPE,
                                        stderr=self.errors, text=True, start_new_session=True)
        self.lines = []
        deadline = time.time() + START_TIMEOUT_S
        while time.time() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            self.lines.append(line.rstrip())
            if "serving" in line:
                return
        raise AssertionError(f"no 'serving' line; it printed {self.lines}")

    def stop(self):
        """Ctrl-C, as at the terminal; the exit status (None: still running after 10 s) and
        what it printed on stderr."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGINT)
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            status = None
        self.process.stdout.close()
        self.errors.seek(0)
        errors = self.errors.read()
        self.errors.close()
        return status, errors


def main():
    site = sys.argv[1]
    failures = []

    def case(name, body):
        try:
            note = body()
            print(f"web serve: ok   {name}{': ' + note if note else ''}", flush=True)
        except (AssertionError, OSError, subprocess.TimeoutExpired) as e:
            failures.append(name)
            print(f"web serve: FAIL {name}: {e}", flush=True)

    def bad_ports_are_refused():
        for args in (["--serve", "port"], ["--serve", "70000"], ["--serve", "0"], ["--serve", ""],
                     ["--serve", "-1"], ["--serve", "8640", "more"], ["--other"]):
            # Refused before the build: quick even where a build would take minutes.
            run = salon_web(*args, timeout=30)
            assert run.returncode == 2, f"{args}: exit {run.returncode}, not 2"
            assert "salon: web" in run.stderr and "web:" not in run.stdout, \
                f"{args}: {run.stderr.strip()!r}, stdout {run.stdout.strip()!r}"
        return "a word, 70000, 0, an empty port, -1, an extra argument and another flag"

    def port_in_use_is_told():
        with socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            port = holder.getsockname()[1]
            run = salon_web("--serve", str(port))
        assert run.returncode not in (0, 2) and "in use" in run.stderr, \
            f"exit {run.returncode}: {run.stderr.strip()[-300:]!r}"
        return run.stderr.strip().splitlines()[-1]

    def serves_the_site():
        port = free_port()
        served = Served(port)
        try:
            assert f"http://127.0.0.1:{port}/" in served.lines[-1], served.lines[-1]
            for path, name, kind in (("/", "index.html", "text/html"),
                                     ("/salon.js", "salon.js", "text/javascript"),
                                     ("/salon.wasm", "salon.wasm", "application/wasm"),
                                     ("/salon-demo.wasm", "salon-demo.wasm", "application/wasm")):
                with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}", timeout=30) as r:
                    got_type = r.headers.get_content_type()
                    body = r.read()
                with open(os.path.join(site, name), "rb") as f:
                    assert body == f.read(), f"{path} is not {name}'s bytes"
                assert got_type == kind, f"{path} served as {got_type}, not {kind}"
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{port}/no-such-file", timeout=30)
                raise AssertionError("a missing file was served")
            except urllib.error.HTTPError as e:
                assert e.code == 404, f"a missing file gave {e.code}"
            # Another loopback address of this machine: a server on every address takes it.
            with socket.socket() as other:
                other.settimeout(5)
                assert other.connect_ex(("127.0.0.2", port)) != 0, \
                    "it answers on 127.0.0.2: not 127.0.0.1 alone"
        finally:
            status, errors = served.stop()
        assert status is not None, "Ctrl-C did not stop it within 10 s"
        assert status == 0 and "Traceback" not in errors, \
            f"Ctrl-C ended it with status {status}: {errors.strip()[-300:]!r}"
        with socket.socket() as again:
            # The port was let go (its closed connections may linger, which this allows).
            again.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            again.bind(("127.0.0.1", port))
            again.listen()
        return f"port {port}: index.html, salon.js, salon.wasm with their types; stopped by Ctrl-C"

    case("a bad port or argument is refused before the build", bad_ports_are_refused)
    case("a port in use is told", port_in_use_is_told)
    case("the site is served on 127.0.0.1 alone until Ctrl-C", serves_the_site)
    print("web serve: all checks passed" if not failures else
          f"web serve: {len(failures)} checks FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
