#!/usr/bin/env bash
# Copies the program's flag pictures (4:3) from the npm package flag-icons (MIT)
# into assets/flags. Run again only to move to another release of the package.
set -euo pipefail
cd "$(dirname "$0")/.."
version=7.5.0
codes="hk jp kr sg my th vn ph id in ae tr us ca br mx ar gb de fr nl it es ch se pl ru au nz aq cn"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "flag-icons@$version" >/dev/null && tar xzf "flag-icons-$version.tgz")

mkdir -p assets/flags
for code in $codes; do
    cp "$work/package/flags/4x3/$code.svg" "assets/flags/$code.svg"
done
cp "$work/package/LICENSE" assets/flags/LICENSE
echo "flag-icons $version, flags/4x3" >assets/flags/SOURCE
