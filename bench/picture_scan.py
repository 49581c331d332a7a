#!/usr/bin/env python3
"""The picture scan at scale: launches the real olvy-finder on a large catalogue whose pictures
are all missing, once against each of four picture servers of its own on 127.0.0.1 (nothing
listening, 404 for every picture, an answer only after 5 s, every picture served), beside the
floor (the bundled catalogue, its few missing pictures served at once), and measures
how the main thread answers meanwhile: automation "tree" round trips on the home screen, p50,
p99 and max, over the first SECONDS; how long the scan took to queue the missing pictures,
from its "picture scan:" log line; how many pictures the server was asked for, and the main
thread's CPU time per ask over the measured time (the round trips included, so an upper bound). Stalls the program logged are counted; any over 250 ms is a
failure (exit status 1).

usage: picture_scan.py BUILD_DIR CATALOGUE [--seconds S] [--only NAME...]
(offscreen unless QT_QPA_PLATFORM says)
"""
import argparse
import http.server
import os
import re
import socket
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "screens"))
from capture import Finder  # noqa: E402  (the automation client the screenshots use)
from startup import bundle_with  # noqa: E402

STALL_LIMIT_MS = 250
def server_of(kind, picture):
    """A picture server on 127.0.0.1 in a thread of its own, serving `picture` for every name when
    it serves any; returns (base address, stop)."""
    requests = [0]
    if kind == "refused":
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()  # nothing listens there any more: every connection is refused
        return f"http://127.0.0.1:{port}", lambda: None, requests

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # Header and body leave in one packet, not held back by Nagle against the delayed ack.
        disable_nagle_algorithm = True

        def do_GET(self):
            requests[0] += 1
            if kind == "slow":
                time.sleep(5)
            if kind == "missing" or not self.path.startswith("/images/"):
                body, status, mime = b"not here", 404, "text/plain"
            else:
                body, status, mime = picture, 200, "image/jpeg"
            try:
                self.send_response(status)
                self.send_header("Content-Type", mime)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the program quit while this answer waited

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()

    def stop():
        server.shutdown()
        server.server_close()
    return f"http://127.0.0.1:{server.server_address[1]}", stop, requests


def configured_bundle(build, catalogue, base, folder):
    """The built bundle with `catalogue` and every address of its configuration at `base`."""
    bundle = bundle_with(catalogue, os.path.join(build, "bundle"), folder)
    config = os.path.join(bundle, "perfume-config.plist")
    with open(config) as source:
        text = source.read().replace("http://127.0.0.1:8765", base)
    os.remove(config)  # a link to the built one
    with open(config, "w") as target:
        target.write(text)
    return bundle


def main_thread_cpu_seconds(pid):
    """The CPU time the program's main thread has used (its thread id is the process id)."""
    fields = open(f"/proc/{pid}/task/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def a_bundled_picture(build):
    folder = os.path.join(build, "bundle", "fragrance images")
    name = sorted(name for name in os.listdir(folder) if name.endswith(".jpg"))[0]
    with open(os.path.join(folder, name), "rb") as picture:
        return picture.read()


def run_case(build, catalogue, kind, seconds, work):
    # The floor: the bundled catalogue, its few pictures fetched from a server that serves them.
    if kind == "floor":
        catalogue = os.path.join(build, "bundle", "perfume_database.sqlite")
    base, stop, requests = server_of("served" if kind == "floor" else kind, a_bundled_picture(build))
    home = os.path.join(work, kind)
    os.makedirs(home)
    bundle = configured_bundle(build, catalogue, base, os.path.join(work, kind + "-bundle"))
    log_path = os.path.join(work, kind + ".log")
    os.environ["OLVY_BUNDLE_DIR"] = bundle
    try:
        with open(log_path, "w") as log:
            app = Finder(os.path.join(build, "bin", "olvy-finder"), home, stderr=log)
            try:
                app.settle()
                app.tap_view(lambda view: view.get("text", "").upper() == "GET STARTED")
                trips = []
                cpu_before, asked_before = main_thread_cpu_seconds(app.process.pid), requests[0]
                end = time.monotonic() + seconds
                while time.monotonic() < end:
                    started = time.perf_counter()
                    app.send("tree")
                    trips.append((time.perf_counter() - started) * 1000)
                    time.sleep(0.02)
                main_cpu = main_thread_cpu_seconds(app.process.pid) - cpu_before
                asked = requests[0] - asked_before
            finally:
                quit_started = time.monotonic()
                try:
                    app.send("quit")
                    app.process.wait(timeout=120)
                except Exception:
                    app.process.kill()
                    app.process.wait()
                quit_seconds = time.monotonic() - quit_started
    finally:
        stop()
    with open(log_path) as log:
        lines = log.read().splitlines()
    scan = [float(m.group(1)) for line in lines if (m := re.search(r"picture scan: .* in ([\d.]+) s", line))]
    stalls = [float(m.group(1)) for line in lines if (m := re.search(r"main thread stalled for (?:over )?(\d+) ms", line))]
    for line in lines:
        if "main thread stalled" in line:
            print(f"  {kind}: {line}", file=sys.stderr)
    stored = len(os.listdir(os.path.join(home, "Caches"))) if os.path.isdir(os.path.join(home, "Caches")) else 0
    return {
        "kind": kind, "trips": len(trips), "p50": statistics.median(trips), "p99": percentile(trips, 0.99),
        "max": max(trips), "scan": scan[0] if scan else None, "stalls": stalls, "stored": stored,
        "quit": quit_seconds, "status": app.process.returncode, "requests": requests[0],
        "main_ms_per_request": main_cpu * 1000 / asked if asked else None,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("catalogue")
    parser.add_argument("--seconds", type=float, default=180)
    parser.add_argument("--only", nargs="*", default=["floor", "refused", "missing", "slow", "served"])
    args = parser.parse_args()
    print(f"{'server':<9}{'trips':>7}{'p50 ms':>9}{'p99 ms':>9}{'max ms':>9}{'scan s':>9}{'stalls':>8}{'worst':>8}{'stored':>8}{'asked':>8}{'main ms/ask':>12}{'quit s':>8}{'exit':>6}")
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for kind in args.only:
            r = run_case(args.build, os.path.abspath(args.catalogue), kind, args.seconds, work)
            scan = f"{r['scan']:.2f}" if r["scan"] is not None else "-"
            worst = f"{max(r['stalls']):.0f}" if r["stalls"] else "-"
            per_ask = f"{r['main_ms_per_request']:.3f}" if r["main_ms_per_request"] is not None else "-"
            print(f"{kind:<9}{r['trips']:>7}{r['p50']:>9.2f}{r['p99']:>9.2f}{r['max']:>9.1f}{scan:>9}"
                  f"{len(r['stalls']):>8}{worst:>8}{r['stored']:>8}{r['requests']:>8}{per_ask:>12}{r['quit']:>8.1f}{r['status']:>6}", flush=True)
            failed |= any(stall > STALL_LIMIT_MS for stall in r["stalls"]) or r["status"] != 0
    print(f"load after: {' '.join(open('/proc/loadavg').read().split()[:3])} on {os.cpu_count()} cores")
    if failed:
        print(f"a main-thread stall over {STALL_LIMIT_MS} ms", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
