#!/usr/bin/env python3
"""Start-up benchmark: time to first frame and resident memory of the demo app
(default start and `--route /home`) beside a minimal Qt Quick window built the
same way, under Xvfb; then the demo app's peak resident memory once every main
tab has been shown, and how much each tab added to it.

Usage: bench/startup.py [build dir] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(cmd, display, home, probe="TOVIRA_REPORT_FIRST_FRAME", key="first-frame-monotonic-ns", tabs=None):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "DISPLAY": display,
        "QT_QPA_PLATFORM": "xcb",
        "XDG_RUNTIME_DIR": home,
        probe: "1",
    }
    if tabs is not None:
        env["TOVIRA_TABS_TRACE"] = "1"
    start = time.monotonic_ns()
    proc = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600)
    for line in proc.stderr.splitlines():
        if tabs is not None and line.startswith("tab-left"):
            fields = dict(part.split("=") for part in line.split() if "=" in part)
            tabs.append((int(fields["tab"]), int(fields["hwm-kb"])))
        if line.startswith(key):
            fields = dict(part.split("=") for part in line.split() if "=" in part)
            if key in fields:
                return (int(fields[key]) - start) / 1e6, int(fields["rss-kb"]), int(fields["hwm-kb"])
            return None, int(fields["rss-kb"]), int(fields["hwm-kb"])
    raise RuntimeError(f"{cmd[0]} printed no {key} line:\n{proc.stderr}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    app = os.path.join(build, "src", "tovira")
    programs = {
        "minimal window": [os.path.join(build, "bench", "bench_minimal_window")],
        "tovira (demo)": [app],
        "tovira /home": [app, "--route", "/home"],
    }
    with tempfile.TemporaryDirectory() as home:
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x860x24",
                                 "-nolisten", "tcp", "-nolisten", "unix"], pass_fds=(wfd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        display = ":" + os.read(rfd, 16).decode().strip()
        try:
            results = {}
            for name, cmd in programs.items():
                run_once(cmd, display, home)  # warm the caches
                samples = [run_once(cmd, display, home) for _ in range(runs)]
                results[name] = tuple(statistics.median(s[i] for s in samples) for i in range(3))
                ms, rss, hwm = results[name]
                print(f"{name:16s} first frame {ms:8.1f} ms   rss {rss / 1024:7.1f} MiB"
                      f"   peak {hwm / 1024:7.1f} MiB")
            base = results["minimal window"]
            for name in ("tovira (demo)", "tovira /home"):
                ms, rss, hwm = results[name]
                print(f"ratio {name[7:]:10s} first frame {ms / base[0]:8.2f} x    rss {rss / base[1]:7.2f} x"
                      f"    peak {hwm / base[2]:7.2f} x")
            steps = []
            tours = []
            for _ in range(max(3, runs // 2)):
                steps.append([])
                tours.append(run_once([app, "--route", "/home"], display, home, "TOVIRA_REPORT_TABS_MEMORY",
                                      "tabs-shown", steps[-1]))
            hwm = statistics.median(t[2] for t in tours)
            print(f"every tab shown  peak rss {hwm / 1024:7.1f} MiB   {hwm / base[2]:5.2f} x the minimal"
                  f" window's peak (target <= 2 x)")
            # The peak as the tour left its first tab, then what each tab shown after it added.
            shown = []
            for i, (tab, _) in enumerate(steps[0]):
                if i == 0:
                    shown.append(f"tab {tab} {statistics.median(s[0][1] for s in steps) / 1024:.1f}")
                else:
                    added = statistics.median(s[i][1] - s[i - 1][1] for s in steps)
                    shown.append(f"tab {tab} +{added / 1024:.1f}")
            print("  by tab (MiB):  " + ", ".join(shown))
        finally:
            xvfb.terminate()


if __name__ == "__main__":
    main()
