# Shared helpers for the end-to-end scripts: a local web server, an Xvfb display,
# and the real programs started from a temporary program folder of their own.
import argparse
import contextlib
import ctypes
import ctypes.util
import http.server
import os
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

CAPTION_SUFFIX = " - Morvane简洁浏览器 V2.0"
SETUP_NO = b"[setup]\r\nno\r\n"
PROGRAMS = ("morvane", "morvane-notepad", "morvane-inetcpl")
START_TIMEOUT = 90  # the first web engine start on a cold machine is slow


def parse_bin():
    """Takes --bin DIR off the command line; the rest is left for unittest."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--bin", required=True, type=Path)
    args, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    return args.bin.resolve()


def wait_until(predicate, timeout, interval=0.1):
    """Polls predicate until it returns something true; returns it, or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def page(title, body="", head=""):
    return (f'<!DOCTYPE html><html><head><meta charset="utf-8"><title>{title}</title>'
            f"{head}</head><body>{body}</body></html>").encode("utf-8")


class LocalServer:
    """Serves path -> bytes on 127.0.0.1 and logs what was asked for. A held path
    never answers: its request waits until the server closes. In place of bytes
    a page may be a function that gives the body's pieces: they are sent without
    a length, for as long as the client takes them."""

    def __init__(self, pages, held=(), extra_headers=()):
        self.pages = dict(pages)
        self.held = set(held)
        self.requested = []  # (monotonic time, path) in arrival order
        self.served = set()
        self._release = threading.Event()
        self._lock = threading.Lock()
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self._handler(list(extra_headers)))
        self._httpd.daemon_threads = True
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    @property
    def port(self):
        return self._httpd.server_address[1]

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def paths(self):
        with self._lock:
            return [path for _, path in self.requested]

    def first_request_time(self, path):
        with self._lock:
            return next((t for t, p in self.requested if p == path), None)

    def has_served(self, path):
        with self._lock:
            return path in self.served

    def log(self):
        return ", ".join(self.paths()) or "(no requests)"

    def close(self):
        self._release.set()
        self._httpd.shutdown()
        self._httpd.server_close()

    def _record(self, path, served=False):
        with self._lock:
            (self.served.add(path) if served else self.requested.append((time.monotonic(), path)))

    def _handler(self, extra_headers):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?", 1)[0]
                server._record(path)
                if path in server.held:
                    server._release.wait(timeout=600)
                    return
                body = server.pages.get(path)
                if body is None:
                    self.send_error(404)
                    return
                if callable(body):
                    self.stream(body())
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                for name, value in extra_headers:
                    self.send_header(name, value)
                self.end_headers()
                try:
                    self.wfile.write(body)
                    self.wfile.flush()
                except ConnectionError:  # the client hung up before it had the whole answer
                    return
                server._record(path, served=True)

            def stream(self, pieces):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Connection", "close")
                self.end_headers()
                with contextlib.suppress(OSError):  # the client hung up
                    for piece in pieces:
                        self.wfile.write(piece)

            def log_message(self, *args):
                pass

        return Handler


class Xvfb:
    """A private X display: Xvfb picks a free number itself (-displayfd) and
    writes it once it accepts connections; killed on leaving. It never resets:
    a reset when the last client (say, xdotool) leaves drops a program that is
    just connecting."""

    def __init__(self, size="1280x900x24"):
        self.size = size
        self.process = None
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        with open(read_end, "rb", buffering=0) as reader:
            try:
                self.process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
                     "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            finally:
                os.close(write_end)
            try:
                self.display = ":" + self._read_number(reader.fileno())
            except BaseException:
                self.__exit__()
                raise
        return self

    def _read_number(self, fd):
        text = b""
        deadline = time.monotonic() + 30
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(fd, 16) if ready else b""
            if not chunk:
                raise RuntimeError("Xvfb did not come up (is the xvfb package installed?)")
            text += chunk
        return text.decode().strip()

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def _xdotool(display, *args):
    result = subprocess.run(["xdotool", *map(str, args)], env=dict(os.environ, DISPLAY=display),
                            capture_output=True, timeout=30)
    return result.stdout.decode("utf-8", "replace").strip()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_close_request(display, window):
    """Asks a window to close as a window manager would: the WM_DELETE_WINDOW
    client message, which the toolkit turns into a close event."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _XEvent()
        message = event.xclient
        message.type = 33  # ClientMessage
        message.window = window
        message.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        message.data[1] = 0  # CurrentTime
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


class Program:
    """The browser and its two helpers copied into a fresh program folder, with
    temporary configuration and data folders, so that setup.ini beside the
    executable and the registry files belong to one test alone."""

    def __init__(self, bin_dir, display, home_page, setup_ini=SETUP_NO, name="morvane", folder_name="program"):
        self.display = display
        self.name = name
        self.root = Path(tempfile.mkdtemp(prefix="morvane-e2e-"))
        self.folder = self.root / folder_name
        self.config = self.root / "config"
        self.data = self.root / "data"
        self.process = None
        self._log = None
        self.folder.mkdir()
        for program in PROGRAMS if name == "morvane" else (name,):
            shutil.copy2(Path(bin_dir) / program, self.folder / program)
        (self.config / "morvane").mkdir(parents=True)
        (self.config / "morvane" / "HKEY_CURRENT_USER.reg").write_text(
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main]\n"
            f'"Start Page"="{home_page}"\n\n', encoding="utf-8")
        if setup_ini is not None:
            self.setup_ini.write_bytes(setup_ini)

    @property
    def setup_ini(self):
        return self.folder / "setup.ini"

    def environment(self):
        runtime = self.root / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        return dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                    XDG_CONFIG_HOME=str(self.config), XDG_DATA_HOME=str(self.data),
                    XDG_CACHE_HOME=str(self.root / "cache"), XDG_RUNTIME_DIR=str(runtime))

    def start(self, *args, cwd=None):
        """Starts the program; a program folder may be started again once the
        last run has ended."""
        if self._log:
            self._log.close()
        self._log = open(self.root / "output.log", "wb")
        # A session of its own, so that the engine's helper processes end with it.
        self.process = subprocess.Popen([str(self.folder / self.name), *map(str, args)],
                                        cwd=cwd or self.root, env=self.environment(),
                                        stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        return self

    # --- windows ---

    def windows(self):
        """The program's visible top-level windows as {id: name}."""
        ids = _xdotool(self.display, "search", "--onlyvisible", "--pid", self.process.pid).split()
        return {int(w): self.window_name(int(w)) for w in ids}

    def window_name(self, window):
        return _xdotool(self.display, "getwindowname", window)

    def window_type(self, window):
        """The first of the window's _NET_WM_WINDOW_TYPE atoms, e.g. "NORMAL"."""
        result = subprocess.run(["xprop", "-display", self.display, "-id", str(window),
                                 "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True, timeout=30)
        return result.stdout.partition("= ")[2].split(",")[0].strip().removeprefix("_NET_WM_WINDOW_TYPE_")

    def window_of_type(self, kind, timeout=START_TIMEOUT):
        """A visible window of the kind, e.g. "DROPDOWN_MENU"; None when late."""
        def find():
            return next((w for w in self.windows() if self.window_type(w) == kind), None)
        return wait_until(find, timeout)

    def main_window(self, timeout=START_TIMEOUT):
        """The visible main window, the one normal window among dialogs and
        menus; None when none shows within the time."""
        return self.window_of_type("NORMAL", timeout)

    def window_named(self, name, timeout=START_TIMEOUT):
        def find():
            return next((w for w, n in self.windows().items() if n == name), None)
        return wait_until(find, timeout)

    def geometry(self, window):
        """(x, y, width, height) of a window."""
        lines = _xdotool(self.display, "getwindowgeometry", "--shell", window).splitlines()
        values = dict(line.split("=", 1) for line in lines if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def click(self, window, x, y, button=1):
        """A click at (x, y) inside the window, left unless button=3 (right)."""
        _xdotool(self.display, "mousemove", "--window", window, x, y, "click", button)

    def key(self, window, keys):
        """Gives the window the keyboard focus, then presses keys on it."""
        _xdotool(self.display, "windowfocus", "--sync", window)
        _xdotool(self.display, "key", "--clearmodifiers", keys)

    def screenshot(self, window, png_path):
        subprocess.run(["import", "-window", str(window), str(png_path)],
                       env=dict(os.environ, DISPLAY=self.display), check=True, timeout=60)

    def close_window(self, window):
        send_close_request(self.display, window)

    # --- the process ---

    def wait_exit(self, timeout=30):
        """The exit code, or None when the program is still running."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def output_tail(self, lines=25):
        with contextlib.suppress(OSError):
            text = (self.root / "output.log").read_bytes().decode("utf-8", "replace")
            return "\n".join(text.splitlines()[-lines:])
        return ""

    def kill(self):
        if self.process:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        if self._log:
            self._log.close()

    def remove(self):
        self.kill()
        shutil.rmtree(self.root, ignore_errors=True)


class E2ETest(unittest.TestCase):
    """Gives each test a display and a server, and kills all it started, also on
    failure; a failing check reports what was seen."""

    bin_dir = None  # set by main()

    def setUp(self):
        self.xvfb = Xvfb().__enter__()
        self.addCleanup(self.xvfb.__exit__)
        self.programs = []

    def start_server(self, pages, held=()):
        self.server = LocalServer(pages, held)
        self.addCleanup(self.server.close)
        return self.server

    def program(self, home_page, setup_ini=SETUP_NO, folder_name="program"):
        program = Program(self.bin_dir, self.xvfb.display, home_page, setup_ini, folder_name=folder_name)
        self.programs.append(program)
        self.addCleanup(program.remove)
        return program

    def seen(self):
        parts = [f"server log: {self.server.log()}" if hasattr(self, "server") else ""]
        for program in self.programs:
            if program.process:
                with contextlib.suppress(Exception):
                    running = program.process.poll() is None
                    parts.append(f"windows: {program.windows() if running else '(exited)'}")
                parts.append(f"exit code: {program.process.poll()}")
                parts.append("program output (tail):\n" + program.output_tail())
        return "\n".join(p for p in parts if p)

    def expect(self, value, what):
        """Fails with what was seen unless value is true; returns value."""
        if not value:
            self.fail(f"{what}\n{self.seen()}")
        return value

    def main_window_captioned(self, program, title, timeout=START_TIMEOUT):
        """Waits for the main window to show the title; returns the window."""
        caption = title + CAPTION_SUFFIX
        window = self.expect(program.main_window(timeout), "no main window appeared")
        self.expect(wait_until(lambda: program.window_name(window) == caption, timeout),
                    f"the caption never became {caption!r}")
        return window


def main():
    """Runs the script's tests; exits 0 only when all passed."""
    E2ETest.bin_dir = parse_bin()
    missing = [tool for tool in ("Xvfb", "xdotool", "xprop", "import") if not shutil.which(tool)]
    if missing:
        print(f"missing tools: {', '.join(missing)} (packages xvfb, xdotool, x11-utils, imagemagick)")
        sys.exit(1)
    program = unittest.main(module="__main__", exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    sys.stderr.flush()  # unittest reports on stderr; the summary comes last
    print(f"e2e: {result.testsRun - failed - len(result.skipped)} passed, {failed} failed", flush=True)
    sys.exit(0 if result.wasSuccessful() else 1)


def write_tables(folder, directories, favourites):
    """ml.edb and sc.edb as the program keeps them: one table each, records in
    the order of their row numbers."""
    for name, table, fields, rows in (
            ("ml.edb", "目录库", ["目录名称"], [(d,) for d in directories]),
            ("sc.edb", "收藏库", ["目录名", "网页名", "网址", "热度"], favourites)):
        columns = ", ".join(f'"{field}"' for field in fields)
        with sqlite3.connect(folder / name) as db:
            db.execute(f'CREATE TABLE "{table}" ("序号" INTEGER PRIMARY KEY AUTOINCREMENT, {columns})')
            db.executemany(f'INSERT INTO "{table}" ({columns}) VALUES ({", ".join("?" * len(fields))})', rows)
        db.close()
