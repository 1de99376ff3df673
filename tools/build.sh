#!/usr/bin/env bash
# Configures (once) and builds the tree in ./build; reuses an existing build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOVIRA_BUILD_DIR:-build}
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
# TOVIRA_JOBS caps the compile jobs (several checkouts building at once).
cmake --build "$build_dir" --parallel "${TOVIRA_JOBS:-$(nproc)}"
