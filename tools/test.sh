#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole suite; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-deps.sh test
tools/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
../tools/fuzz.sh
