#!/usr/bin/env bash
# Starts the real program in demo mode in a real X window (Xvfb), checks that
# the window shows the translated title and that QML printed no warning.
# Usage: smoke_window.sh <tovira executable> <expected title> [app arguments...]
set -euo pipefail
app=$1
title=$2
shift 2

work=$(mktemp -d)
cleanup() {
    # The program takes its exit road on SIGTERM and still writes to its home
    # while it ends: wait for it before removing that home.
    if [[ -n "${app_pid:-}" ]]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private display and a private home: nothing of the user's is read or written.
Xvfb -displayfd 3 -screen 0 1280x860x24 -nolisten tcp -nolisten unix 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
display=":$(cat "$work/display")"

mkdir -p "$work/home/.local/share/Tovira/Tovira"
if [[ -n "${SMOKE_APP_LANG:-}" ]]; then
    printf '{"app_lang": "%s"}\n' "$SMOKE_APP_LANG" >"$work/home/.local/share/Tovira/Tovira/settings.json"
fi

env -i PATH="$PATH" HOME="$work/home" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 QT_FORCE_STDERR_LOGGING=1 \
    "$app" "$@" 2>"$work/stderr" &
app_pid=$!

found=""
for _ in $(seq 100); do
    if DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F "\"$title\": (\"tovira\"" >/dev/null; then
        found=yes
        break
    fi
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1  # let the first frames and their bindings run

status=0
if [[ -z "$found" ]]; then
    echo "FAIL: no window titled \"$title\""
    DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep '"' | head -20 || true
    status=1
fi
if grep -E '\.qml:|qrc:|QML|ReferenceError|TypeError' "$work/stderr"; then
    echo "FAIL: QML warnings (above)"
    status=1
fi
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the program ended early"
    cat "$work/stderr"
    status=1
fi
[[ $status -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
