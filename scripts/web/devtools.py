"""A small client of the browser's DevTools protocol (JSON over a WebSocket), standard
library only, and a headless Chromium to speak it with. Enough for the page tests: commands,
the events they wait for, and a browser that starts and ends with the test."""

import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request


class DevToolsError(Exception):
    pass


class WebSocket:
    """Client side of RFC 6455, text frames only (what DevTools speaks)."""

    def __init__(self, url, timeout=30.0):
        m = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        if not m:
            raise DevToolsError("not a ws:// address: " + url)
        host, port, path = m.group(1), int(m.group(2)), m.group(3)
        self.sock = socket.create_connection((host, port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DevToolsError("the browser closed the connection during the handshake")
            head += chunk
        head, self.buffer = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise DevToolsError("handshake refused: " + head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        header = bytearray([0x81])  # final frame, text
        n = len(data)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(bytes(header) + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise DevToolsError("the browser closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise DevToolsError("the browser closed the connection")
            if opcode in (9, 10):  # ping, pong: no reply needed by DevTools
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Session:
    """One DevTools target (the page): commands wait for their answer; events are kept."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, params=None, timeout=60.0):
        params = params or {}
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        self.ws.sock.settimeout(timeout)
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == my_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression, timeout=60.0):
        """The expression's value (awaited when a promise); a thrown error is raised."""
        result = self.call("Runtime.evaluate", {
            "expression": expression, "awaitPromise": True, "returnByValue": True,
            "timeout": int(timeout * 1000)}, timeout=timeout + 5)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError(f"the page threw: {text}\n  evaluating: {expression[:200]}")
        return result["result"].get("value")

    def console_lines(self):
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                args = event["params"].get("args", [])
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        return lines

    def close(self):
        self.ws.close()


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


# Chromium's WebGL without a GPU: Mesa's llvmpipe through ANGLE, several times quicker here
# than the SwiftShader that --disable-gpu gives; SwiftShader where Mesa's EGL will not start.
# SALON_CHROMIUM_GPU_FLAGS names one set of flags instead.
GPU_CHOICES = (("--enable-gpu", "--use-angle=gl-egl", "--ignore-gpu-blocklist"),
               ("--disable-gpu",))

WEBGL2_RENDERER = """(() => {
  const gl = document.createElement('canvas').getContext('webgl2');
  if (!gl) return null;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
})()"""


class Browser:
    """Headless Chromium on a fresh profile, with no network of its own to reach for."""

    def __init__(self, width, height, scale=1.0):
        self.exe = find_chromium()
        if not self.exe:
            raise DevToolsError("no chromium on PATH (scripts/bootstrap --web installs it)")
        asked = os.environ.get("SALON_CHROMIUM_GPU_FLAGS")
        choices = [tuple(asked.split())] if asked is not None else list(GPU_CHOICES)
        for n, gpu_flags in enumerate(choices):
            self._start(width, height, gpu_flags)
            # What draws the page's WebGL 2, for the notes; None: no WebGL 2 with these flags.
            self.renderer = self.page.evaluate(WEBGL2_RENDERER)
            if self.renderer or n == len(choices) - 1:
                break
            self.close()
        self.gpu_flags = gpu_flags
        self.page.call("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        self.page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def _start(self, width, height, gpu_flags):
        self.profile = tempfile.mkdtemp(prefix="salon-chromium-")
        args = [self.exe, "--headless", *gpu_flags, "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-default-apps", "--disable-extensions",
                "--mute-audio", "--no-default-browser-check", "--password-store=basic",
                f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                f"--window-size={width},{height}", "about:blank"]
        # The sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        self.browser_url = None
        deadline = time.time() + 30
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                self.browser_url = m.group(1)
                break
        if not self.browser_url:
            self.close()
            raise DevToolsError("chromium did not start its DevTools endpoint")
        # Chromium's later messages must not fill the pipe and stall it.
        self.process.stderr.close()
        self.port = int(re.match(r"ws://[^:]+:(\d+)/", self.browser_url).group(1))
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list"))
        page = next(p for p in pages if p.get("type") == "page")
        self.page = Session(page["webSocketDebuggerUrl"])
        self.browser = Session(self.browser_url)
        self.page.call("Page.enable")
        self.page.call("Runtime.enable")

    def close(self):
        for session in ("page", "browser"):
            if hasattr(self, session):
                getattr(self, session).close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
