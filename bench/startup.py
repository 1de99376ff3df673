#!/usr/bin/env python3
"""Start-up benchmark: time to first frame and resident memory of the demo app
beside a minimal Qt Quick window built the same way, under Xvfb.

Usage: bench/startup.py [build dir] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, display, home):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "DISPLAY": display,
        "QT_QPA_PLATFORM": "xcb",
        "XDG_RUNTIME_DIR": home,
        "TOVIRA_REPORT_FIRST_FRAME": "1",
    }
    start = time.monotonic_ns()
    proc = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)
    for line in proc.stderr.splitlines():
        if line.startswith("first-frame-monotonic-ns="):
            fields = dict(part.split("=") for part in line.split())
            return (int(fields["first-frame-monotonic-ns"]) - start) / 1e6, int(fields["rss-kb"])
    raise RuntimeError(f"{command[0]} printed no first-frame line:\n{proc.stderr}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    programs = {
        # The main shell on its home tab: without a route the demo app would
        # start on the sign-in page.
        "tovira (demo)": [os.path.join(build, "src", "tovira"), "--route", "/home"],
        "minimal window": [os.path.join(build, "bench", "bench_minimal_window")],
    }
    with tempfile.TemporaryDirectory() as home:
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x860x24",
                                 "-nolisten", "tcp"], pass_fds=(wfd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        display = ":" + os.read(rfd, 16).decode().strip()
        try:
            results = {}
            for name, command in programs.items():
                run_once(command, display, home)  # warm the caches
                samples = [run_once(command, display, home) for _ in range(runs)]
                results[name] = (statistics.median(s[0] for s in samples),
                                 statistics.median(s[1] for s in samples))
                print(f"{name:16s} first frame {results[name][0]:8.1f} ms   rss {results[name][1] / 1024:7.1f} MiB")
            app, base = results["tovira (demo)"], results["minimal window"]
            print(f"ratio            first frame {app[0] / base[0]:8.2f} x    rss {app[1] / base[1]:7.2f} x")
        finally:
            xvfb.terminate()


if __name__ == "__main__":
    main()
