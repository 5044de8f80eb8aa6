#!/usr/bin/env python3
"""The browser against a bare engine view (engine_floor), in one command:

    python3 bench/compare.py [-n 20] [--memory-rounds 3] [--tabs 10] [--cycles 20] [--floor-profile-on-disk]
                               [--floor-drawing-in-software] [--floor-without-opengl]

Builds both in Release (build-release/, unless --no-build), then runs itself
again inside a network namespace of its own with only loopback up (unshare -n),
so that nothing leaves the machine. There it runs, on one Xvfb display and one
local server:

- start-up: from process start until the server sees the request that the
  page's onload handler makes; the two programs take turns in every round,
  cold (a fresh home each run) and warm (the home of an earlier run); it prints
  medians, min and max, the ratio of the medians and the lowest and highest
  ratio of one round's pair;
- the start-up timeline: the median time of every phase that both programs
  mark (platform/qt/startup/startup_probe.h), so that a slow phase shows at a glance;
- memory with 1 tab and with --tabs tabs, opened one by one and each shown
  (in front for a second, so that its page has been drawn) before the next:
  the browser through its window as a user does (the address typed once, then
  a right click on the go button for every further tab), the bare program
  from lines on its standard input. Memory is that of the whole process tree
  with every physical page counted once (from /proc/PID/pagemap), so that
  pages shared with other programs on the machine do not make it swing;
- with --cycles N, after that, N times: every tab but one closed (a double
  click on a tab's header in the browser, the line "close" for the bare
  program) and the tabs opened again; then memory once more with one tab.
"""
import argparse
import array
import contextlib
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOP / "tests" / "e2e"))
from support import LocalServer, Program, Xvfb, _xdotool, page, send_close_request, wait_until  # noqa: E402

SUBJECTS = ("engine_floor", "morvane")
TARGETS = ("morvane", "morvane-notepad", "morvane-inetcpl", "engine_floor")
PROBE_RULE = "morvane.startup.debug=true"
LOAD_TIMEOUT = 120
SETTLE_SECONDS = 3
# How long each tab stays in front before the next one opens: a page's load
# event comes before its first picture, and a tab hidden that early never
# holds the buffers of a shown one. Opened back to back, the bare program's
# tabs went unshown and it measured 30 MiB less with 10 tabs than once each
# was given half a second; the browser measured the same either way.
SHOWN_SECONDS = 1

# The page asks for /done once it has loaded; the server notes when.
START_PAGE = page("起步计时", "<h1>起步计时</h1><p>页面载入完毕时，onload 向服务器报到。</p>"
                  + "".join(f"<p>第 {i} 段：一段用来占位的文字。</p>" for i in range(50)),
                  "<script>onload = () => fetch('/done?' + Date.now());</script>")

# Where the main window's controls sit in its client area, below the menu bar.
ADDRESS_BOX = (600, 25)
GO_BUTTON = (989, 20)
FIRST_TAB_HEADER = (12, 54)  # a double click on a tab's header closes the tab
MENU_BAR_HEIGHT = 24


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", "--rounds", type=int, default=20, help="start-up rounds (default 20)")
    parser.add_argument("--memory-rounds", type=int, default=3, help="memory rounds (default 3)")
    parser.add_argument("--tabs", type=int, default=10, help="tabs for the second memory figure")
    parser.add_argument("--cycles", type=int, default=0,
                        help="then close all tabs but one and open --tabs again, this many times, "
                             "and measure once more with one tab (default: not done)")
    parser.add_argument("--build-dir", type=Path, default=TOP / "build-release")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--skip-startup", action="store_true")
    parser.add_argument("--skip-memory", action="store_true")
    parser.add_argument("--floor-profile-on-disk", action="store_true",
                        help="the bare view keeps cookies, history and caches on disk, as the browser does "
                             "(by default it keeps nothing, as the engine's default profile)")
    parser.add_argument("--floor-drawing-in-software", action="store_true",
                        help="the bare view draws in software, as the browser does on a display that "
                             "offers OpenGL only in software, such as this Xvfb (by default it draws "
                             "through OpenGL, the engine's default)")
    parser.add_argument("--floor-without-opengl", action="store_true",
                        help="the bare view draws in software and loads no OpenGL either, as the browser "
                             "does on such a display (by default it loads OpenGL even when it draws in "
                             "software, for the context the engine makes at start)")
    parser.add_argument("--in-namespace", action="store_true", help=argparse.SUPPRESS)
    return parser.parse_args()


def build(build_dir):
    if not (build_dir / "build.ninja").exists():
        subprocess.run(["cmake", "-S", str(TOP), "-B", str(build_dir), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"], check=True)
    subprocess.run(["cmake", "--build", str(build_dir), "-j3", "--target", *TARGETS], check=True)


def rerun_in_namespace():
    """Runs this script again with a network of its own: loopback only."""
    command = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-r", "-n"]
    inner = [sys.executable, str(Path(__file__).resolve()), *sys.argv[1:], "--in-namespace"]
    os.execvp(command[0], [*command, "--", "sh", "-c", 'ip link set lo up && exec "$@"', "sh", *inner])


def machine_load():
    one, five, fifteen = os.getloadavg()
    return f"load average {one:.2f} {five:.2f} {fifteen:.2f} on {os.cpu_count()} cores"


# --- the programs -----------------------------------------------------------------

class Subject(Program):
    """One program in a home of its own, its start-up marks switched on."""

    def __init__(self, bin_dir, display, name, address):
        super().__init__(bin_dir, display, address, name=name)
        self.address = address

    # Whether the bare view keeps a profile on disk, as the browser does.
    floor_profile_on_disk = False
    # Whether the bare view draws in software, as the browser does here.
    floor_drawing_in_software = False
    # Whether it also loads no OpenGL, as the browser does here.
    floor_without_opengl = False

    def environment(self):
        extra = {"QT_LOGGING_RULES": PROBE_RULE}
        if self.name == "engine_floor" and Subject.floor_profile_on_disk:
            extra["MORVANE_FLOOR_PROFILE"] = str(self.data / "engine_floor")
        if self.name == "engine_floor" and Subject.floor_drawing_in_software:
            extra["QT_QUICK_BACKEND"] = "software"
        if self.name == "engine_floor" and Subject.floor_without_opengl:
            extra["QT_XCB_GL_INTEGRATION"] = "none"
        return dict(super().environment(), **extra)

    def start_with(self, tabs_from_input=False):
        if self.name == "morvane":
            return self.start()
        arguments = ["--tabs", self.address] if tabs_from_input else [self.address]
        if self._log:
            self._log.close()
        self._log = open(self.root / "output.log", "wb")
        self.process = subprocess.Popen([str(self.folder / self.name), *arguments], cwd=self.root,
                                        env=self.environment(), stdout=self._log,
                                        stderr=subprocess.STDOUT, start_new_session=True,
                                        stdin=subprocess.PIPE if tabs_from_input else subprocess.DEVNULL)
        return self

    def marks(self):
        """{phase: seconds on the monotonic clock} from the program's output."""
        found = {}
        with contextlib.suppress(OSError):
            for line in (self.root / "output.log").read_bytes().decode("utf-8", "replace").splitlines():
                if line.startswith("morvane.startup: "):
                    phase, _, nanoseconds = line.split(": ", 1)[1].partition(" ")
                    found.setdefault(phase, int(nanoseconds) / 1e9)
        return found

    def close(self):
        """Closes the window as the user would, so that the home is left in
        order for the next warm start; kills what is left after that."""
        window = self.main_window(timeout=5)
        if window:
            send_close_request(self.display, window)
            self.wait_exit(timeout=15)
        self.kill()


def loads_since(server, since):
    with server._lock:
        return sum(1 for t, p in server.requested if p == "/done" and t >= since)


def wait_for_loads(subject, server, since, count):
    if not wait_until(lambda: loads_since(server, since) >= count or subject.process.poll() is not None,
                      LOAD_TIMEOUT, interval=0.005) or loads_since(server, since) < count:
        sys.exit(f"{subject.name}: {count} page loads expected, {loads_since(server, since)} seen "
                 f"(exit code {subject.process.poll()})\n{subject.output_tail()}")


# --- start-up ---------------------------------------------------------------------

def time_start(subject, server):
    """Seconds from starting the program to its page's onload request, and the
    marks of its phases in milliseconds from the start."""
    started = time.monotonic()
    subject.start_with()
    wait_for_loads(subject, server, started, 1)
    with server._lock:
        done = next(t for t, p in server.requested if p == "/done" and t >= started)
    marks = {phase: (t - started) * 1000 for phase, t in subject.marks().items()}
    marks["onload-seen"] = (done - started) * 1000
    return done - started, marks


def startup(bin_dir, display, server, rounds):
    address = server.url("/start.html")
    warm = {name: Subject(bin_dir, display, name, address) for name in SUBJECTS}
    times = {(mode, name): [] for mode in ("cold", "warm") for name in SUBJECTS}
    marks = {key: [] for key in times}
    try:
        # Untimed: the files into the page cache, and a home for the warm runs.
        for name in SUBJECTS:
            fresh = Subject(bin_dir, display, name, address)
            time_start(fresh, server)
            fresh.remove()
            time_start(warm[name], server)
            warm[name].close()
        for round_number in range(rounds):
            # Each round turns the order round, so that neither program always goes first.
            order = SUBJECTS if round_number % 2 == 0 else SUBJECTS[::-1]
            for mode in ("cold", "warm"):
                for name in order:
                    subject = Subject(bin_dir, display, name, address) if mode == "cold" else warm[name]
                    seconds, phases = time_start(subject, server)
                    subject.remove() if mode == "cold" else subject.close()
                    times[mode, name].append(seconds)
                    marks[mode, name].append(phases)
            print(f"round {round_number + 1:2}: " + "  ".join(
                f"{mode} {name} {times[mode, name][-1] * 1000:6.0f}"
                for mode in ("cold", "warm") for name in SUBJECTS) + " ms", flush=True)
    finally:
        for subject in warm.values():
            subject.remove()
    return times, marks


def ratio_interval(ours, floor, resamples=4000, seed=1):
    """The 95 % interval of the ratio of medians, by resampling whole rounds
    (a round's two runs stay together)."""
    generator = random.Random(seed)
    rounds = len(ours)
    ratios = []
    for _ in range(resamples):
        picked = [generator.randrange(rounds) for _ in range(rounds)]
        ratios.append(statistics.median(ours[i] for i in picked) / statistics.median(floor[i] for i in picked))
    ratios.sort()
    return ratios[int(0.025 * resamples)], ratios[int(0.975 * resamples) - 1]


def print_startup(times, rounds):
    print(f"\nStart -> page loaded, ms ({rounds} rounds, the two programs interleaved)")
    print(f"{'':5} {'subject':13} {'median':>7} {'min':>7} {'max':>7}")
    for mode in ("cold", "warm"):
        for name in SUBJECTS:
            values = [t * 1000 for t in times[mode, name]]
            print(f"{mode:5} {name:13} {statistics.median(values):7.0f} {min(values):7.0f} {max(values):7.0f}")
        floor, ours = times[mode, "engine_floor"], times[mode, "morvane"]
        pairs = [a / b for a, b in zip(ours, floor)]
        print(f"{mode:5} {'ratio':13} {statistics.median(ours) / statistics.median(floor):7.3f}"
              f"   (ratio of medians; one round's pair: min {min(pairs):.3f}, "
              f"median {statistics.median(pairs):.3f}, max {max(pairs):.3f})")
        low, high = ratio_interval(ours, floor)
        print(f"{'':5} {'':13} {'':7}   95 % interval of the ratio of medians: {low:.3f} to {high:.3f}")


def print_timeline(marks):
    print("\nStart-up timeline, median ms from process start (probes: platform/qt/startup/startup_probe.h)")
    print(f"{'phase':22} " + " ".join(f"{mode + ' ' + name:>19}" for mode in ("cold", "warm")
                                      for name in SUBJECTS))
    phases = {}
    for runs in marks.values():
        for run in runs:
            for phase, ms in run.items():
                phases.setdefault(phase, []).append(ms)
    for phase in sorted(phases, key=lambda p: statistics.median(phases[p])):
        cells = []
        for mode in ("cold", "warm"):
            for name in SUBJECTS:
                values = [run[phase] for run in marks[mode, name] if phase in run]
                cells.append(f"{statistics.median(values):19.1f}" if values else f"{'-':>19}")
        print(f"{phase:22} " + " ".join(cells))


# --- memory -----------------------------------------------------------------------

def process_tree(root):
    """The process and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        with contextlib.suppress(OSError):
            text = Path(f"/proc/{entry}/stat").read_text()
            parent = int(text[text.rindex(")") + 2:].split()[1])
            children.setdefault(parent, []).append(int(entry))
    tree, queue = [], [root]
    while queue:
        pid = queue.pop()
        tree.append(pid)
        queue.extend(children.get(pid, []))
    return tree


def resident_ranges(pid):
    """(start, end) of every mapping of the process that has pages in memory."""
    ranges, current = [], None
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        head = line.split(None, 1)[0]
        if "-" in head and not head.endswith(":"):
            start, end = (int(x, 16) for x in head.split("-"))
            current = (start, end)
        elif head == "Rss:" and current and int(line.split()[1]) > 0:
            ranges.append(current)
    return ranges


def physical_pages(pid):
    """The frame numbers of the process's pages in memory (needs root)."""
    page_size = os.sysconf("SC_PAGE_SIZE")
    frames = set()
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for start, end in resident_ranges(pid):
            pagemap.seek(start // page_size * 8)
            entries = array.array("Q", pagemap.read((end - start) // page_size * 8))
            frames.update(e & ((1 << 55) - 1) for e in entries if e >> 63)
    return frames


def tree_memory(root):
    """MiB of the whole tree and of its main process, each physical page once."""
    page_mib = os.sysconf("SC_PAGE_SIZE") / 2**20
    everything, main = set(), set()
    for pid in process_tree(root):
        with contextlib.suppress(OSError):
            frames = physical_pages(pid)
            everything |= frames
            if pid == root:
                main = frames
    if main and not any(main):
        sys.exit("the page frame numbers read as 0: reading /proc/PID/pagemap needs root")
    return len(everything) * page_mib, len(main) * page_mib, len(process_tree(root))


def open_tab(subject, window):
    if subject.name == "engine_floor":
        subject.process.stdin.write(b"\n")
        subject.process.stdin.flush()
    else:
        x, y = GO_BUTTON
        _xdotool(subject.display, "mousemove", "--window", window, x, MENU_BAR_HEIGHT + y, "click", "3")


def close_tabs_but_one(subject, window, tabs):
    if subject.name == "engine_floor":
        subject.process.stdin.write(b"close\n")
        subject.process.stdin.flush()
        return
    x, y = FIRST_TAB_HEADER
    for _ in range(tabs - 1):
        _xdotool(subject.display, "mousemove", "--window", window, x, MENU_BAR_HEIGHT + y,
                 "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.2)


def type_address(subject, window):
    """Puts the page's address into the browser's address box, as typed."""
    x, y = ADDRESS_BOX
    _xdotool(subject.display, "mousemove", "--window", window, x, MENU_BAR_HEIGHT + y, "click", "1")
    _xdotool(subject.display, "key", "--window", window, "ctrl+a")
    _xdotool(subject.display, "type", "--window", window, "--delay", "2", subject.address)


def measure_memory(subject, server, tabs, cycles):
    started = time.monotonic()
    subject.start_with(tabs_from_input=True)
    wait_for_loads(subject, server, started, 1)
    window = subject.main_window() if subject.name == "morvane" else None
    if subject.name == "morvane":
        if not window:
            sys.exit("morvane: no main window")
        type_address(subject, window)
    time.sleep(SETTLE_SECONDS)
    one = tree_memory(subject.process.pid)
    for count in range(2, tabs + 1):
        open_tab(subject, window)
        wait_for_loads(subject, server, started, count)
        time.sleep(SHOWN_SECONDS)
    time.sleep(SETTLE_SECONDS)
    many = tree_memory(subject.process.pid)
    after = None
    if cycles:
        loads = tabs
        for _ in range(cycles):
            close_tabs_but_one(subject, window, tabs)
            for _ in range(tabs - 1):
                loads += 1
                open_tab(subject, window)
                wait_for_loads(subject, server, started, loads)
                time.sleep(SHOWN_SECONDS)
        close_tabs_but_one(subject, window, tabs)
        time.sleep(SETTLE_SECONDS)
        after = tree_memory(subject.process.pid)
    subject.remove()
    return one, many, after


def memory(bin_dir, display, server, rounds, tabs, cycles):
    address = server.url("/start.html")
    figures = {name: [] for name in SUBJECTS}
    for round_number in range(rounds):
        order = SUBJECTS if round_number % 2 == 0 else SUBJECTS[::-1]
        for name in order:
            figures[name].append(measure_memory(Subject(bin_dir, display, name, address), server, tabs, cycles))
        print(f"memory round {round_number + 1}: " + "  ".join(
            f"{name} " + " / ".join(f"{figure[0]:.1f}" for figure in figures[name][-1] if figure)
            for name in SUBJECTS) + f" MiB with 1 / {tabs} tabs"
            + (f" / 1 tab after {cycles} cycles" if cycles else ""), flush=True)
    return figures


def print_memory(figures, rounds, tabs, cycles):
    print(f"\nMemory, MiB: whole process tree, each physical page once ({rounds} rounds, interleaved)")
    rows = [(0, "1"), (1, str(tabs))] + ([(2, f"1, after {cycles} cycles")] if cycles else [])
    width = max(len("tabs"), *(len(label) for _, label in rows))
    print(f"{'tabs':>{width}} {'subject':13} {'median':>7} {'min':>7} {'max':>7} {'main process':>13} {'processes':>9}")
    for index, label in rows:
        for name in SUBJECTS:
            totals = [run[index][0] for run in figures[name]]
            mains = [run[index][1] for run in figures[name]]
            processes = figures[name][-1][index][2]
            print(f"{label:>{width}} {name:13} {statistics.median(totals):7.1f} {min(totals):7.1f} "
                  f"{max(totals):7.1f} {statistics.median(mains):13.1f} {processes:>9}")
        floor = [run[index][0] for run in figures["engine_floor"]]
        ours = [run[index][0] for run in figures["morvane"]]
        pairs = [a / b for a, b in zip(ours, floor)]
        print(f"{label:>{width}} {'ratio':13} {statistics.median(ours) / statistics.median(floor):7.3f}"
              f"   (ratio of medians; one round's pair: min {min(pairs):.3f}, max {max(pairs):.3f})")


def main():
    args = parse_arguments()
    if not args.in_namespace:
        if not args.no_build:
            build(args.build_dir)
        rerun_in_namespace()
    bin_dir = (args.build_dir / "bin").resolve()
    Subject.floor_profile_on_disk = args.floor_profile_on_disk
    Subject.floor_drawing_in_software = args.floor_drawing_in_software or args.floor_without_opengl
    Subject.floor_without_opengl = args.floor_without_opengl
    # /proc/net follows the process's network namespace (/sys/class/net does not).
    interfaces = sorted(line.split(":")[0].strip() for line in Path("/proc/net/dev").read_text().splitlines()[2:])
    print(f"network interfaces: {' '.join(interfaces)}; {machine_load()}", flush=True)
    print("the bare view's profile: " + ("on disk, as the browser's" if args.floor_profile_on_disk
                                          else "the engine's default, nothing on disk"), flush=True)
    print("the bare view draws " + ("in software, as the browser does here" if Subject.floor_drawing_in_software
                                    else "through OpenGL, the engine's default")
          + (", and loads no OpenGL" if args.floor_without_opengl else ""), flush=True)
    if interfaces != ["lo"]:
        sys.exit("not in a network namespace of loopback only")
    with Xvfb("1280x1024x24") as xvfb:
        server = LocalServer({"/start.html": START_PAGE, "/done": b"", "/favicon.ico": b""},
                             extra_headers=[("Cache-Control", "no-store")])
        try:
            if not args.skip_startup:
                times, marks = startup(bin_dir, xvfb.display, server, args.rounds)
            if not args.skip_memory:
                figures = memory(bin_dir, xvfb.display, server, args.memory_rounds, args.tabs, args.cycles)
        finally:
            server.close()
    if not args.skip_startup:
        print_startup(times, args.rounds)
        print_timeline(marks)
    if not args.skip_memory:
        print_memory(figures, args.memory_rounds, args.tabs, args.cycles)
    print(f"\nat the end: {machine_load()}")


if __name__ == "__main__":
    main()
