#!/usr/bin/env python3
"""Start-up time of olvy-finder: from launch to its first painted frame (the intro), read from
the program's "first frame painted" log line, on the bundled catalogue and on a large one, at the
first launch (a fresh home: the bundle's catalogue is copied in) and at later launches.

usage: startup.py BUILD_DIR [LARGE_CATALOGUE] [--runs N]   (offscreen unless QT_QPA_PLATFORM says)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def launch(binary, home, bundle):
    """Seconds from the start of the process to its first painted frame."""
    env = dict(os.environ, OLVY_HOME=home, OLVY_BUNDLE_DIR=bundle,
               QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    started = time.monotonic()
    process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        for line in process.stderr:
            if line.strip() == "first frame painted":
                return time.monotonic() - started
        raise RuntimeError("olvy-finder ended before its first frame")
    finally:
        process.kill()
        process.wait()


def bundle_with(catalogue, bundle, folder):
    """A bundle like `bundle` whose catalogue is `catalogue` (the rest linked, not copied)."""
    bundle = os.path.abspath(bundle)
    os.makedirs(folder)
    for name in os.listdir(bundle):
        if name != "perfume_database.sqlite":
            os.symlink(os.path.join(bundle, name), os.path.join(folder, name))
    os.symlink(os.path.abspath(catalogue), os.path.join(folder, "perfume_database.sqlite"))
    return folder


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("catalogue", nargs="?")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    binary = os.path.join(args.build, "bin", "olvy-finder")
    bundled = os.path.join(args.build, "bundle")
    with tempfile.TemporaryDirectory() as work:
        bundles = [("bundled", bundled)]
        if args.catalogue:
            bundles.append(("120000" if "120000" in args.catalogue else "large", bundle_with(args.catalogue, bundled, os.path.join(work, "large"))))
        print(f"{'catalogue':<10}{'launch':<8}{'median s':>10}{'min s':>8}{'max s':>8}")
        for name, bundle in bundles:
            first, later = [], []
            for run in range(args.runs):
                home = os.path.join(work, f"{name}-{run}")
                os.makedirs(home)
                first.append(launch(binary, home, bundle))
                later.append(launch(binary, home, bundle))
                shutil.rmtree(home)
            for launch_kind, times in (("first", first), ("later", later)):
                print(f"{name:<10}{launch_kind:<8}{statistics.median(times):>10.3f}{min(times):>8.3f}{max(times):>8.3f}")


if __name__ == "__main__":
    main()
