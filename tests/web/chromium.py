"""Headless Chromium driven over its DevTools pipe (--remote-debugging-pipe:
commands in on fd 3, answers and events out on fd 4, each a JSON text ended
by a NUL), and a loopback static server for the site. Standard library only."""
import base64
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-extensions", "--mute-audio",
    # WebGL on the software rasteriser, for our own trusted page only.
    "--enable-unsafe-swiftshader",
    # Nothing but loopback resolves: no request of the page can leave the
    # machine. PUBLISHED_HOST stands for a published site, on loopback too.
    "--host-resolver-rules=MAP brindlepop.test 127.0.0.1, MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
]


PUBLISHED_HOST = "brindlepop.test"


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class SiteServer:
    """python3's static server on 127.0.0.1 and a free port, in a thread."""

    def __init__(self, folder, mounts=None, failing=None):
        """mounts: URL prefix -> another folder served under it. failing:
        path -> how many of its first requests fail (the connection is
        closed without an answer, as a dropped mobile link does; -1: all).
        `requests` lists every request's (path, status), 0 when dropped."""
        own = type("Handler", (_QuietHandler,), {"mounts": {k: str(v) for k, v in (mounts or {}).items()},
                                                "failing": dict(failing or {}), "lock": threading.Lock()})
        handler = functools.partial(own, directory=str(folder))
        self.requests = own.requests = []
        self.httpd = _Server(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page left while its files were coming closes their connections.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    mounts = {}
    failing = {}
    requests = []

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        with self.lock:
            left = self.failing.get(path, 0)
            if left > 0:
                self.failing[path] = left - 1
        if left != 0:
            self.requests.append((path, 0))
            self.close_connection = True
            return
        super().do_GET()

    def log_request(self, code="-", size="-"):
        """Every answer: (path, status), as the figures count them."""
        self.requests.append((urllib.parse.urlsplit(self.path).path, int(getattr(code, "value", code))))

    def translate_path(self, path):
        for prefix, folder in self.mounts.items():
            if path.startswith(prefix):
                rest = urllib.parse.unquote(path[len(prefix):].split("?", 1)[0])
                name = os.path.basename(rest)
                return os.path.join(folder, name) if name else folder
        return super().translate_path(path)

    def log_message(self, *args):
        pass


class _Page:
    """What is done to one page (tab), over the session attached to it."""

    def set_scale(self, width, height, scale, mobile=False):
        """The page's size in CSS pixels and its device pixels per CSS pixel."""
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)

    def evaluate(self, expression, timeout=60):
        r = self.call("Runtime.evaluate", session=True, timeout=timeout, expression=expression,
                      returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", session=True, url=url)

    def reload(self):
        self.call("Page.reload", session=True, ignoreCache=False)

    def screenshot(self, width, height, scale=1):
        r = self.call("Page.captureScreenshot", session=True, format="png",
                      clip={"x": 0, "y": 0, "width": width, "height": height, "scale": scale})
        return base64.b64decode(r["data"])

    def tap(self, x, y):
        """A finger down and up at a page position (pointer events of type touch)."""
        point = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", session=True, type="touchStart", touchPoints=point)
        self.call("Input.dispatchTouchEvent", session=True, type="touchEnd", touchPoints=[])

    def key(self, key, code, keycode):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", session=True, type=kind, key=key, code=code,
                      windowsVirtualKeyCode=keycode)


class Tab(_Page):
    """Another page of the same browser (and profile: the same origin's
    storage), in a window of its own so that both are shown."""

    def __init__(self, browser, width, height):
        self.browser = browser
        target = browser.call("Target.createTarget", url="about:blank", newWindow=True,
                              width=width, height=height)["targetId"]
        self.target = target
        self.session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)
        self.set_scale(width, height, 1)

    def call(self, method, session=False, timeout=60, **params):
        return self.browser.call(method, session=self.session if session else False, timeout=timeout, **params)

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)


class Browser(_Page):
    def __init__(self, executable, width, height, profile=None, scale=1, mobile=False):
        self.profile = profile or tempfile.mkdtemp(prefix="brindlepop-chromium-")
        self.own_profile = profile is None
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()
        flags = list(FLAGS) + [f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
                               "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")

        def fds():
            # Out of the way first, so that neither lands on the other's number.
            r, w = os.dup(to_child_r) + 100, os.dup(from_child_w) + 100
            os.dup2(to_child_r, r)
            os.dup2(from_child_w, w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen([executable] + flags, preexec_fn=fds, pass_fds=(3, 4),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buf = b""
        self._next = 1
        self.events = []
        self.console = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)
        self.set_scale(width, height, scale, mobile)

    def _send(self, message):
        os.write(self._to_child, json.dumps(message).encode() + b"\0")

    def _read(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self._buf:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from Chromium")
            ready, _, _ = select.select([self._from_child], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_child, 1 << 20)
                if not chunk:
                    raise RuntimeError("Chromium closed its DevTools pipe")
                self._buf += chunk
        raw, self._buf = self._buf.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, session=False, timeout=60, **params):
        mid = self._next
        self._next += 1
        message = {"id": mid, "method": method, "params": params}
        if session:
            message["sessionId"] = session if isinstance(session, str) else self.session
        self._send(message)
        while True:
            reply = self._read(timeout)
            if reply.get("id") == mid:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self._event(reply)

    def _event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            d = message["params"]["exceptionDetails"]
            self.console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
        else:
            self.events.append(message)

    def close(self):
        try:
            self._send({"id": 0, "method": "Browser.close", "params": {}})
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_child)
        os.close(self._from_child)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
