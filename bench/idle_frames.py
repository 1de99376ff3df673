#!/usr/bin/env python3
"""Idle benchmark: frames the demo app draws in 5 s after settling, when
nothing changes, on a few start routes, under Xvfb. The target is 0.

Usage: bench/idle_frames.py [build dir] [routes...]
"""
import os
import subprocess
import sys
import tempfile


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    routes = sys.argv[2:] or ["/home", "/nodes", "/plans", "/me", "/login"]
    exe = os.path.join(build, "src", "tovira")
    with tempfile.TemporaryDirectory() as home:
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x860x24",
                                 "-nolisten", "tcp"], pass_fds=(wfd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        display = ":" + os.read(rfd, 16).decode().strip()
        try:
            for route in routes:
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                       "DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": home,
                       "TOVIRA_REPORT_IDLE_FRAMES": "1"}
                proc = subprocess.run([exe, "--route", route], env=env, capture_output=True,
                                      text=True, timeout=60)
                frames = [line.split("=")[1] for line in proc.stderr.splitlines()
                          if line.startswith("idle-frames=")]
                print(f"{route:12s} idle frames in 5 s: {frames[0] if frames else 'no report'}")
        finally:
            xvfb.terminate()


if __name__ == "__main__":
    main()
