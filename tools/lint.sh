#!/usr/bin/env bash
# The static checks to run before landing: clang-tidy (.clang-tidy) over the
# program's and the suite's C++, and qmllint (.qmllint.ini) over the module's
# QML, read against the built module so its C++ types and imports resolve.
# Non-zero on any finding.
#
# Usage: tools/lint.sh [qml|tidy] [file regex...]
#   no argument: both; qml or tidy: that one alone; the regexes pick the C++
#   files that clang-tidy reads, as run-clang-tidy takes them.
# It reads ./build (TOVIRA_BUILD_DIR), building it first when there is none;
# after a change to a C++ type that QML uses, build again before linting.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=$(realpath -m "${TOVIRA_BUILD_DIR:-build}")
qt_bin=/usr/lib/qt6/bin

what=${1:-all}
[[ "$what" == qml || "$what" == tidy || "$what" == all ]] || what=all
[[ $# -gt 0 && ("$1" == qml || "$1" == tidy) ]] && shift

tools/setup-deps.sh test
if [[ ! -f "$build_dir/compile_commands.json" || ! -f "$build_dir/qml/Tovira/qmldir" ]]; then
    TOVIRA_TESTS=ON tools/build.sh
fi

lint_qml() {
    local resources=() qrc
    # The module's resource files tell qmllint which file is which module path.
    while IFS= read -r qrc; do
        resources+=(--resource "$qrc")
    done < <(find "$build_dir/src" -path '*/.rcc/*.qrc' | sort)
    local files=()
    mapfile -t files < <(git ls-files 'src/*.qml')
    echo "qmllint: ${#files[@]} files"
    "$qt_bin/qmllint" --bare -I "$build_dir/qml" -I "$("$qt_bin/qtpaths6" --query QT_INSTALL_QML)" \
        "${resources[@]}" "${files[@]}"
}

lint_cpp() {
    local tmp
    tmp=$(mktemp -d)
    # shellcheck disable=SC2064
    trap "rm -rf '$tmp'" RETURN
    # Only the project's own sources (no moc output, resources or compiled QML),
    # without the switch GCC needs for coroutines and clang rejects (C++20 is
    # enough for clang).
    python3 - "$build_dir/compile_commands.json" "$root" >"$tmp/compile_commands.json" <<'EOF'
import json, re, sys
database, root = sys.argv[1], sys.argv[2]
own = (root + "/src/", root + "/tests/")
entries = [e for e in json.load(open(database)) if e["file"].startswith(own)]
for entry in entries:
    entry["command"] = re.sub(r" -fcoroutines(?= |$)", "", entry["command"])
json.dump(entries, sys.stdout, indent=1)
EOF
    # Diagnostics from the project's headers only, also when a layer reaches
    # them through its include root under the build folder.
    local headers="^(${root}/(src|tests)|${build_dir}/layers)/"
    if (($#)); then
        echo "clang-tidy: the files matching $*"
    else
        echo "clang-tidy: $(grep -c '"file"' "$tmp/compile_commands.json") translation units"
    fi
    local status=0
    run-clang-tidy -p "$tmp" -j "${TOVIRA_JOBS:-$(nproc)}" -quiet -header-filter "$headers" "$@" \
        >"$tmp/out" 2>&1 || status=$?
    # run-clang-tidy colours its output, echoes each command, and clang counts
    # the warnings it hid.
    sed 's/\x1b\[[0-9;]*m//g' "$tmp/out" |
        grep -vE '^(clang-tidy|run-clang-tidy|[0-9]+ warnings? generated\.$)' || true
    return "$status"
}

failed=0
if [[ "$what" != tidy ]]; then
    lint_qml || failed=1
fi
if [[ "$what" != qml ]]; then
    lint_cpp "$@" || failed=1
fi
if ((failed)); then
    echo "lint: findings above" >&2
fi
exit "$failed"
