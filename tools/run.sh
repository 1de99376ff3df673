#!/usr/bin/env bash
# Installs what is missing, builds and starts the app (a default build runs in
# demo mode). Without a display it runs under Xvfb, saves a screenshot of the
# window and ends. Extra arguments go to the app, e.g. --route /nodes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-deps.sh run
# The program alone: the suite's packages need not be installed.
TOVIRA_TARGET=tovira tools/build.sh
app=build/src/tovira

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec "$app" "$@"
fi

shot=${TOVIRA_SCREENSHOT:-$PWD/build/screenshot.png}
display=":$((100 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app_pid=""
# The program ends first: were the display taken from under it, it would
# report a broken X11 connection on its way out.
end_display() {
    if [[ -n "$app_pid" ]]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    kill "$xvfb" 2>/dev/null || true
}
trap end_display EXIT
sleep 1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
DISPLAY=$display "$app" "$@" &
app_pid=$!
sleep "${TOVIRA_SCREENSHOT_DELAY:-4}"
DISPLAY=$display import -window root "$shot"
echo "Screenshot: $shot"
