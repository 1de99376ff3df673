#!/usr/bin/env bash
# Runs a command on the display in DISPLAY, or on a private Xvfb of its own
# (1400x1000x24, ended with the command) when none is set or --private asks
# for one. Window tests run through it, so a plain `ctest` works anywhere.
# Usage: with-display.sh [--private] command [arguments...]
set -euo pipefail
private=""
if [[ "${1:-}" == --private ]]; then
    private=yes
    shift
fi
if [[ -n "${DISPLAY:-}" && -z "$private" ]]; then
    exec "$@"
fi
work=$(mktemp -d)
# Only the abstract socket, which belongs to the network namespace: a
# filesystem socket in /tmp/.X11-unix is shared by every namespace, so a second
# suite's server in a namespace of its own would pick the same number, replace
# this server's socket and leave its clients hanging or without a display.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp -nolisten unix 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# Until the server names its display, or ends; the ceiling only ends a hang
# (a loaded machine takes seconds).
for _ in $(seq 1200); do
    [[ -s "$work/display" ]] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
    sleep 0.05
done
if [[ ! -s "$work/display" ]]; then
    echo "with-display.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(cat "$work/display")"
"$@"
