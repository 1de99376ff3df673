#!/usr/bin/env python3
"""Idle benchmark, under Xvfb: per start route, the time until the demo app's
window settles (its last frame before 4 s without any) and the frames it
draws in the next 5 s, with the GUI thread's and the whole process's CPU time
over them. Nothing moves once settled, so the target is 0 frames; connected on
the home tab the route animation runs, and on the wide nodes tab the backdrop;
the figures are their frames and CPU time per second, printed beside one
full-window shader effect in a minimal window (bench_globe --effect) in the
same run. Run it under the software renderer too (QT_QUICK_BACKEND=software,
or Mesa's llvmpipe, which Xvfb gets).

Usage: bench/idle_frames.py [build dir] [cases...]
A case is a route ("/plans"), or a route and a tab shown once connected
("/connected@2").
"""
import os
import subprocess
import sys
import tempfile
import time

CASES = [
    ("/home", None, "home"),
    ("/nodes", None, "nodes"),
    ("/plans", None, "plans"),
    ("/me", None, "me"),
    ("/login", None, "login"),
    ("/connected", 2, "connected, plans tab"),
    ("/connected", 1, "connected, nodes tab"),
    ("/connected", None, "connected, home"),
]


def base_env(display, home):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
           "DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": home}
    for name in ("QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


def run_yardstick(build, display, home):
    exe = os.path.join(build, "bench", "bench_globe")
    if not os.path.exists(exe):
        print("one full-window effect  (build bench_globe to compare)")
        return
    proc = subprocess.run([exe, "--effect"], env=base_env(display, home), capture_output=True,
                          text=True, timeout=90)
    for line in proc.stdout.splitlines():
        if line.startswith("effect "):
            fields = dict(part.split("=") for part in line.split()[1:])
            print(f"{'one full-window effect':22s} {'':23s}   {'':24s}"
                  f"   ({float(fields['fps']):5.1f} fps, process CPU"
                  f" {float(fields['process-cpu-ms-per-s']):6.1f} ms/s)")
            return
    print("one full-window effect  no report")


def run_case(exe, display, home, route, tab):
    env = base_env(display, home)
    env["TOVIRA_REPORT_IDLE_FRAMES"] = "1"
    if tab is not None:
        env["TOVIRA_IDLE_TAB"] = str(tab)
    start = time.monotonic_ns()
    proc = subprocess.run([exe, "--route", route], env=env, capture_output=True,
                          text=True, timeout=600)
    for line in proc.stderr.splitlines():
        if line.startswith("idle "):
            return dict(part.split("=") for part in line.split()[1:]), start
    return None, start


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    cases = CASES
    if len(sys.argv) > 2:
        cases = []
        for arg in sys.argv[2:]:
            route, _, tab = arg.partition("@")
            cases.append((route, int(tab) if tab else None, arg))
    exe = os.path.join(build, "src", "tovira")
    with tempfile.TemporaryDirectory() as home:
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x860x24",
                                 "-nolisten", "tcp", "-nolisten", "unix"], pass_fds=(wfd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        display = ":" + os.read(rfd, 16).decode().strip()
        try:
            for route, tab, label in cases:
                fields, start = run_case(exe, display, home, route, tab)
                if fields is None:
                    print(f"{label:22s} no report")
                    continue
                settled = int(fields["settled-ns"])
                frames = int(fields["frames"])
                span = float(fields["span-ms"]) / 1000
                cpu = float(fields["cpu-ms"])
                process = float(fields.get("process-cpu-ms", "nan"))
                settle_text = (f"settled after {(settled - start) / 1e6:7.0f} ms" if settled >= 0
                               else "never settled (30 s)   ")
                print(f"{label:22s} {settle_text}   frames in next 5 s: {frames:4d}"
                      f"   ({frames / span:5.1f} fps, GUI thread CPU {cpu / span:6.1f} ms/s,"
                      f" process CPU {process / span:6.1f} ms/s)")
            run_yardstick(build, display, home)
        finally:
            xvfb.terminate()


if __name__ == "__main__":
    main()
