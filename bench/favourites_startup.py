#!/usr/bin/env python3
"""Start-up of the browser with a large favourites file against start-up with none:

    python3 bench/favourites_startup.py [-n 10] [--favourites 100000] [--bin build/bin]

Runs the built browser (build it first) on an Xvfb display against a local page,
the two cases taking turns in every round, each run in a fresh program folder: one
with no sc.edb, one with an sc.edb of --favourites favourites, one in ten of them
visited more than ten times (so the address box's list gets a tenth of them). It
prints, for each case, the median, min and max of
- start -> page loaded: from process start until the page's onload request;
- window shown -> start-up done: the last step of the start-up sequence, which
  fills the address box's list from the favourites (start-up marks of
  platform/qt/startup/startup_probe.h);
and the ratio of the medians of start -> page loaded, with its 95 % interval.
"""
import argparse
import random
import shutil
import sqlite3
import statistics
import sys
import tempfile
import time
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOP / "tests" / "e2e"))
from support import LocalServer, Program, Xvfb, page, wait_until  # noqa: E402

PROBE_RULE = "morvane.startup.debug=true"
START_PAGE = page("起步计时", "<h1>起步计时</h1>",
                  "<script>onload = () => fetch('/done?' + Date.now());</script>")


class Subject(Program):
    def environment(self):
        return dict(super().environment(), QT_LOGGING_RULES=PROBE_RULE)

    def marks(self):
        found = {}
        for line in (self.root / "output.log").read_bytes().decode("utf-8", "replace").splitlines():
            if line.startswith("morvane.startup: "):
                phase, _, nanoseconds = line.split(": ", 1)[1].partition(" ")
                found.setdefault(phase, int(nanoseconds) / 1e9)
        return found


def ratio_interval(ours, base, resamples=4000, seed=1):
    """The 95 % interval of the ratio of medians, by drawing whole rounds again
    at random (a round's two runs stay together), as compare.py does."""
    generator = random.Random(seed)
    ratios = []
    for _ in range(resamples):
        picked = [generator.randrange(len(ours)) for _ in ours]
        ratios.append(statistics.median(ours[i] for i in picked) / statistics.median(base[i] for i in picked))
    ratios.sort()
    return ratios[int(0.025 * resamples)], ratios[int(0.975 * resamples) - 1]


def make_favourites(path, count):
    with sqlite3.connect(path) as db:
        db.execute("CREATE TABLE 收藏库 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 目录名, 网页名, 网址, 热度)")
        db.executemany("INSERT INTO 收藏库 (目录名, 网页名, 网址, 热度) VALUES (?, ?, ?, ?)",
                       ((f"目录{i % 50}", f"收藏的网页 {i}", f"https://www.example.com/section/page-{i}.html",
                         12.0 + i % 7 if i % 10 == 0 else 1 + i % 10) for i in range(count)))
    db.close()


def run_once(bin_dir, display, server, favourites_file):
    subject = Subject(bin_dir, display, server.url("/start.html"))
    try:
        if favourites_file:
            shutil.copy(favourites_file, subject.folder / "sc.edb")
        started = time.monotonic()
        subject.start()
        def loaded():
            with server._lock:
                return next((t for t, p in server.requested if p == "/done" and t >= started), None)
        done = wait_until(loaded, 120, interval=0.005)
        if done is None:
            sys.exit("the page did not load\n" + subject.output_tail())
        marks = subject.marks()
        last_step = (marks["start-sequence-done"] - marks["window-shown"]) * 1000
        return (done - started) * 1000, last_step
    finally:
        subject.remove()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-n", "--rounds", type=int, default=10)
    parser.add_argument("--favourites", type=int, default=100000)
    parser.add_argument("--bin", type=Path, default=TOP / "build" / "bin")
    args = parser.parse_args()
    work = Path(tempfile.mkdtemp(prefix="morvane-bench-"))
    try:
        favourites_file = work / "sc.edb"
        make_favourites(favourites_file, args.favourites)
        cases = {"none": None, f"{args.favourites}": favourites_file}
        results = {name: ([], []) for name in cases}
        with Xvfb("1280x1024x24") as xvfb:
            server = LocalServer({"/start.html": START_PAGE, "/done": b""},
                                 extra_headers=[("Cache-Control", "no-store")])
            try:
                run_once(args.bin.resolve(), xvfb.display, server, None)  # untimed: files into the cache
                for round_number in range(args.rounds):
                    order = list(cases) if round_number % 2 == 0 else list(cases)[::-1]
                    for name in order:
                        loaded, last_step = run_once(args.bin.resolve(), xvfb.display, server, cases[name])
                        results[name][0].append(loaded)
                        results[name][1].append(last_step)
                    print(f"round {round_number + 1:2}: " + "  ".join(
                        f"{name}: {results[name][0][-1]:5.0f} / {results[name][1][-1]:5.1f}" for name in cases)
                        + " ms", flush=True)
            finally:
                server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"\n{'favourites':>10} {'what':32} {'median':>8} {'min':>8} {'max':>8}  (ms, {args.rounds} rounds)")
    for name, (loaded, last_step) in results.items():
        for what, values in (("start -> page loaded", loaded), ("window shown -> start-up done", last_step)):
            print(f"{name:>10} {what:32} {statistics.median(values):8.1f} {min(values):8.1f} {max(values):8.1f}")
    empty, full = (results[name][0] for name in cases)
    pairs = [a / b for a, b in zip(full, empty)]
    low, high = ratio_interval(full, empty)
    print(f"\nstart -> page loaded, {args.favourites} favourites / none: ratio of medians "
          f"{statistics.median(full) / statistics.median(empty):.3f}, 95 % interval {low:.3f} to {high:.3f}; "
          f"one round's pair: median {statistics.median(pairs):.3f}")


if __name__ == "__main__":
    main()
