#!/usr/bin/env bash
# Builds the tree with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# in build-sanitize/ (configured once, reused) and runs the suite there, the
# same way tools/test.sh does. The first report ends the test process that made
# it, so a use-after-free, a leak or undefined behaviour fails that test.
# Arguments pick tests as `ctest -R` does, e.g. tools/sanitize.sh 'tst_homeactions'.
# Leaks of the system libraries themselves are let pass: tools/sanitize.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-deps.sh test
build_dir=${TOVIRA_SANITIZE_DIR:-build-sanitize}
# -O1 and line tables only: the build stays a fraction of a debug build's
# size while every report still names its file and line.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
TOVIRA_BUILD_DIR=$build_dir TOVIRA_TESTS=ON tools/build.sh \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
    -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitize"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize.supp:print_suppressions=0"
# Mesa's software driver is unloaded when a window test closes its display;
# what its globals still held then reads as leaked, from a module that no
# longer has a name (so no suppression can name it). Loaded before the test
# starts, it stays loaded to the end and its memory stays reachable.
mesa=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
if [[ -f $mesa ]]; then
    export LD_PRELOAD=$mesa
    ASAN_OPTIONS+=:verify_asan_link_order=0
fi
select=()
[[ $# -gt 0 ]] && select=(-R "$1")
cd "$build_dir"
../tools/isolated.sh ../tests/support/with-display.sh --private \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "${select[@]}"
