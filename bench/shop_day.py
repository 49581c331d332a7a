#!/usr/bin/env python3
"""A day in the shop: drives the real olvy-finder through a shopper's lap (the intro once, then
each of the five ways in from the home screen, a fragrance's details where a way leads to one,
and back home) many times over, and records after every lap the program's resident memory,
open file descriptors and threads. Prints them every 25 laps and, at the end, the growth of
resident memory per 100 laps after the first laps, and the longest main-thread stall the
program saw; a stall over 250 ms fails the run (exit status 1) and its log lines are printed.

usage: shop_day.py BUILD_DIR [--laps N]   (offscreen unless QT_QPA_PLATFORM says)
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "screens"))
from capture import Finder  # noqa: E402  (the automation client the screenshots use)

WARM_UP_LAPS = 20
STALL_LIMIT_MS = 250


def resources(pid):
    status = dict(line.split(":", 1) for line in open(f"/proc/{pid}/status"))
    rss_mib = int(status["VmRSS"].split()[0]) / 1024
    return rss_mib, len(os.listdir(f"/proc/{pid}/fd")), int(status["Threads"])


def tap_first(app, predicate):
    """Taps the first visible view on screen that `predicate` accepts; False when there is none."""
    try:
        app.tap_view(predicate)
        return True
    except RuntimeError:
        return False


def is_class(name):
    return lambda view: view.get("class", "").endswith(name)


def home(app):
    tap_first(app, lambda view: view.get("image") == "button_home")


def search_and_choose(app, button, leads_to_list):
    app.tap_view(lambda view: view.get("image") == button)
    app.send("type ro")
    app.settle()
    if tap_first(app, is_class("OlvySearchResultTableViewCell")) and leads_to_list:
        tap_first(app, is_class("OlvyNewFragranceCollectionViewCell"))  # the details
    home(app)


def lap(app):
    search_and_choose(app, "home_match", False)
    search_and_choose(app, "home_brand", True)
    search_and_choose(app, "home_scent", True)
    app.tap_view(lambda view: view.get("image") == "home_style")
    if tap_first(app, is_class("OlvyStyleCell")):
        tap_first(app, is_class("OlvyNewFragranceCollectionViewCell"))
    home(app)
    app.tap_view(lambda view: view.get("image") == "home_explore")
    app.send("drag 25 175 25 657 300")
    app.settle()
    tap_first(app, is_class("OlvyNewFragranceCollectionViewCell"))
    home(app)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--laps", type=int, default=300)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as home_folder, tempfile.TemporaryFile("w+") as log:
        app = Finder(os.path.join(args.build, "bin", "olvy-finder"), home_folder, stderr=log)
        try:
            app.settle()
            app.tap_view(lambda view: view.get("text", "").upper() == "GET STARTED")
            print(f"{'lap':>5}{'RSS MiB':>10}{'fds':>6}{'threads':>9}")
            samples = []
            for number in range(1, args.laps + 1):
                lap(app)
                samples.append(resources(app.process.pid))
                if number == 1 or number % 25 == 0:
                    rss, fds, threads = samples[-1]
                    print(f"{number:>5}{rss:>10.1f}{fds:>6}{threads:>9}", flush=True)
            worst_stall = app.send("idle").get("worst_stall_ms", 0)
        finally:
            app.quit()
        log.seek(0)
        stalls = [line.rstrip() for line in log if "main thread stalled" in line]
    settled = samples[WARM_UP_LAPS - 1:]
    if len(settled) > 1:
        # Least-squares slope of resident memory over the laps after the warm-up.
        n = len(settled)
        mean_x = (n - 1) / 2
        mean_y = sum(s[0] for s in settled) / n
        slope = sum((i - mean_x) * (s[0] - mean_y) for i, s in enumerate(settled)) / sum((i - mean_x) ** 2 for i in range(n))
        print(f"after lap {WARM_UP_LAPS}: {slope * 100:+.2f} MiB per 100 laps; "
              f"fds {settled[0][1]} -> {settled[-1][1]}, threads {settled[0][2]} -> {settled[-1][2]}")
    print(f"main-thread stalls over 50 ms: {len(stalls)}, the longest {worst_stall} ms")
    if stalls:
        print("\n".join(stalls), file=sys.stderr)
    if worst_stall > STALL_LIMIT_MS:
        sys.exit(1)


if __name__ == "__main__":
    main()
