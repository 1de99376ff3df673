#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole suite; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-deps.sh test
TOVIRA_TESTS=ON tools/build.sh
cd build
# One private display (Xvfb) for every window test of the suite, both inside a
# network namespace of their own (see isolated.sh).
../tools/isolated.sh ../tests/support/with-display.sh --private ctest --output-on-failure --parallel "$(nproc)" --timeout 600
../tools/fuzz.sh
cd ..
# The QML checks take seconds; clang-tidy takes long enough to stay a step
# before landing (tools/lint.sh without an argument).
tools/lint.sh qml
