#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole suite; non-zero on any failure.
# --busy runs the suite while three busy loops per core spin beside it (see
# busy.sh); --cores N (with --busy) confines the suite and the loops to N cores.
set -euo pipefail
cd "$(dirname "$0")/.."
busy=()
while (($#)); do
    case "$1" in
        --busy) busy=(../tools/busy.sh) ;;
        --cores)
            cores=${2:?test.sh: --cores needs a number}
            shift
            ;;
        *)
            echo "usage: test.sh [--busy [--cores N]]" >&2
            exit 2
            ;;
    esac
    shift
done
if [[ -n "${cores:-}" ]]; then
    if ((${#busy[@]} == 0)); then
        echo "test.sh: --cores goes with --busy" >&2
        exit 2
    fi
    busy+=(--cores "$cores")
fi
tools/setup-deps.sh test
TOVIRA_TESTS=ON tools/build.sh
cd build
# One private display (Xvfb) for every window test of the suite, both inside a
# network namespace of their own (see isolated.sh). Confined, the suite runs
# as many tests at once as it has cores, as it does on the whole machine.
parallel=${cores:-$(nproc)}
"${busy[@]}" ../tools/isolated.sh ../tests/support/with-display.sh --private ctest --output-on-failure --parallel "$parallel" --timeout 600
"${busy[@]}" ../tools/fuzz.sh
cd ..
# The QML checks take seconds; clang-tidy takes long enough to stay a step
# before landing (tools/lint.sh without an argument).
tools/lint.sh qml
