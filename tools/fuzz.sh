#!/usr/bin/env bash
# Fuzzes the share-link parser and the core configuration builder for a
# bounded time; non-zero on any crash, sanitizer report, hang or excess memory.
# Configures build-fuzz/ once (with clang) and reuses it afterwards.
# FUZZ_SECONDS overrides the run time (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-fuzz
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S tests/fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=/usr/bin/clang++
fi
cmake --build "$build_dir" --parallel "$(nproc)"

# New inputs go to a scratch folder so the checked-in seeds stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build_dir/artifacts"
"$build_dir/fuzz_sharelink" "$scratch" tests/fuzz/corpus \
    -dict=tests/fuzz/sharelink.dict \
    -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$build_dir/artifacts/" -print_final_stats=1
