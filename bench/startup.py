#!/usr/bin/env python3
# Start-up time of the real browser against a bare WebEngine view (engine_floor):
# from process start until the local server sees the page's onload request.
import argparse
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from support import LocalServer, Program, Xvfb, page  # noqa: E402

PAGE = page("起步计时", "<h1>起步计时</h1><p>页面载入完毕时，onload 向服务器报到。</p>",
            "<script>onload = () => fetch('/done');</script>")
TIMEOUT = 120


def parse_arguments():
    parser = argparse.ArgumentParser(description="Start-up time of morvane against engine_floor.")
    parser.add_argument("--bin", required=True, type=Path, help="folder with morvane and engine_floor")
    parser.add_argument("-n", "--runs", type=int, default=7, help="timed runs of each program")
    parser.add_argument("--warmup", type=int, default=1, help="untimed runs of each program first")
    return parser.parse_args()


def time_one(bin_dir, display, name):
    """Seconds from starting the program to the page's onload request, each run
    on a fresh profile and a fresh server, so that nothing is cached."""
    server = LocalServer({"/index.html": PAGE, "/done": b""}, extra_headers=[("Cache-Control", "no-store")])
    program = Program(bin_dir, display, server.url("/index.html"), name=name)
    try:
        started = time.monotonic()
        program.start(*([] if name == "morvane" else [server.url("/index.html")]))
        deadline = started + TIMEOUT
        while server.first_request_time("/done") is None and time.monotonic() < deadline:
            if program.process.poll() is not None:
                break
            time.sleep(0.01)
        done = server.first_request_time("/done")
        if done is None:
            sys.exit(f"{name}: the page did not load (exit code {program.process.poll()}; "
                     f"server log: {server.log()})\n{program.output_tail()}")
        return done - started
    finally:
        program.remove()
        server.close()


def main():
    args = parse_arguments()
    names = ("morvane", "engine_floor")
    times = {name: [] for name in names}
    with Xvfb() as xvfb:
        for _ in range(args.warmup):
            for name in names:
                time_one(args.bin.resolve(), xvfb.display, name)
        for run in range(args.runs):
            for name in names:
                times[name].append(time_one(args.bin.resolve(), xvfb.display, name))
            print(f"run {run + 1}: " + ", ".join(f"{n} {times[n][-1]:.3f} s" for n in names), flush=True)
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name in names:
        print(f"{name:>12}: median {medians[name]:.3f} s over {args.runs} runs")
    print(f"       ratio: {medians['morvane'] / medians['engine_floor']:.2f} (morvane / engine_floor)")


if __name__ == "__main__":
    main()
