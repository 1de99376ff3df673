#!/usr/bin/env bash
# Configures (once) and builds the tree in ./build; reuses an existing build folder.
# TOVIRA_TESTS=ON makes sure the folder builds the suite and the benchmarks
# (a folder first configured by tools/run.sh, without them, is configured again);
# TOVIRA_TARGET builds one target (and what it needs) instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOVIRA_BUILD_DIR:-build}
tests=()
[[ -n "${TOVIRA_TESTS:-}" ]] && tests=("-DTOVIRA_BUILD_TESTS=$TOVIRA_TESTS")
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" "$@"
elif ((${#tests[@]})) &&
    ! grep -qE "^TOVIRA_BUILD_TESTS:[A-Z]+=${TOVIRA_TESTS}\$" "$build_dir/CMakeCache.txt"; then
    cmake "$build_dir" "${tests[@]}"
fi
target=()
[[ -n "${TOVIRA_TARGET:-}" ]] && target=(--target "$TOVIRA_TARGET")
# TOVIRA_JOBS caps the compile jobs (several checkouts building at once).
cmake --build "$build_dir" --parallel "${TOVIRA_JOBS:-$(nproc)}" "${target[@]}"
