#!/usr/bin/env bash
# Installs the build under a fresh prefix, checks the program's desktop entry
# and its icon there, and runs the installed program in a real window.
# Usage: install_check.sh <build folder>
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

# As the README installs it: stripped, as a release is.
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
status=0
check() {  # description, command...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what"
        status=1
    fi
}
entry="$prefix/share/applications/tovira.desktop"
check "the program is installed" test -x "$prefix/bin/tovira"
stripped() {  # no symbol table and no debug sections left
    ! readelf -S --wide "$1" | grep -Eq '\.symtab|\.debug_'
}
check "the installed program is stripped" stripped "$prefix/bin/tovira"
check "the desktop entry is installed" test -f "$entry"
check "the entry starts the program" grep -qx 'Exec=tovira' "$entry"
check "the entry names its icon" grep -qx 'Icon=tovira' "$entry"
check "the icon is in the hicolor theme" test -f "$prefix/share/icons/hicolor/256x256/apps/tovira.png"
[[ $status -eq 0 ]] || exit $status
# Run from the prefix, away from the build folder.
cd "$prefix"
exec "$here/ui/smoke_window.sh" "$prefix/bin/tovira" "Tovira" --route /home
