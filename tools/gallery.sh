#!/usr/bin/env bash
# Screenshots for review: the demo program on every start route and the kit's
# page of controls, wide (1280x860) and narrow (420x860), in simplified
# Chinese, traditional Chinese and English, one PNG per view under
# build/gallery/ plus a contact sheet (contact-sheet.png); the result sheets,
# the pickers and the dialogs are opened over the demo window as scenes.
# GALLERY_ROUTES="/home /nodes" limits the routes; GALLERY_SETTLE is the wait
# in seconds after the program's window appears (default 3), for its page to
# load and its entrances to end; the kit pages and the scenes wait for their
# views to come to rest instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
out=build/gallery
rm -rf "$out"
mkdir -p "$out"
app=$PWD/build/src/tovira
renderer=$PWD/build/tests/ui/kit/kit_gallery
scene_renderer=$PWD/build/tests/ui/home/gallery_scenes
# The demo window with one sheet or dialog open (GALLERY_SCENES limits them).
scenes=${GALLERY_SCENES:-"disconnected region-picker node-picker protocol-picker payment-wait update"}
routes=${GALLERY_ROUTES:-"/login /register /speed /speedrun /home /connected /nodes /site-anim /upgrade
    /upgrade-free /upgrade-dx /nodes-free /plans /invite /dedicated /me /settings /desktop
    /desktop-on /desktop-nodes"}
settle=${GALLERY_SETTLE:-3}
# The views: kit pages (QML files) first, then the routes. Later issues add
# their own pages here.
kit_pages=(tests/ui/kit/KitGallery.qml tests/ui/settings/SupportGallery.qml)

work=$(mktemp -d)
cleanup() {
    [[ -n "${app_pid:-}" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_display() {  # width height
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp -nolisten unix 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Until the server names its display, or ends (seconds on a loaded machine).
    for _ in $(seq 1200); do
        [[ -s "$work/display" ]] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
        sleep 0.05
    done
    display=":$(cat "$work/display")"
}

home_for() {  # lang -> a fresh home with that interface language
    local home="$work/home-$1-$RANDOM"
    mkdir -p "$home/.local/share/Tovira/Tovira"
    printf '{"app_lang": "%s"}\n' "$1" >"$home/.local/share/Tovira/Tovira/settings.json"
    echo "$home"
}

# The display can go away under a long run (another program ending its own
# X server of the same number): start it again before the next view.
ensure_display() {  # width height
    if [[ -z "${xvfb_pid:-}" ]] || ! kill -0 "$xvfb_pid" 2>/dev/null ||
        ! DISPLAY=$display xwininfo -root >/dev/null 2>&1; then
        start_display "$1" "$2"
    fi
}

shoot_route() {  # route width height lang file [retry]
    ensure_display "$2" "$3"
    local home
    home=$(home_for "$4")
    env -i PATH="$PATH" HOME="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" \
        LANG=C.UTF-8 "$app" --route "$1" -qwindowgeometry "$2x$3+0+0" >"$work/log" 2>&1 &
    app_pid=$!
    local shown=""
    # Until the window shows or the program ends; the ceiling (two minutes)
    # only ends a hang.
    for _ in $(seq 1200); do
        if DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '("tovira"'; then
            shown=yes
            break
        fi
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -n "$shown" ]]; then
        sleep "$settle"
        DISPLAY=$display import -window root "$5"
    fi
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    if [[ -z "$shown" ]]; then
        if [[ -z "${6:-}" ]]; then
            # Once more on a fresh display before giving up on the view.
            start_display "$2" "$3"
            shoot_route "$1" "$2" "$3" "$4" "$5" retry
        else
            echo "no window for $1 ($4, $2x$3):" >&2
            cat "$work/log" >&2
        fi
    fi
}

for size in 1280x860 420x860; do
    width=${size%x*}
    height=${size#*x}
    start_display "$width" "$height"
    for lang in hans hant en; do
        for page in "${kit_pages[@]}"; do
            ensure_display "$width" "$height"
            name=$(basename "$page" .qml)
            DISPLAY=$display QT_QPA_PLATFORM=xcb "$renderer" "$PWD/$page" "$size" "$lang" \
                "$out/$name-$lang-$size.png"
        done
        for scene in $scenes; do
            # The protocol row stands on the compact home page only.
            [[ $scene == protocol-picker && $width -ge 900 ]] && continue
            ensure_display "$width" "$height"
            # The placeholder panel address puts the renderer in demo mode.
            DISPLAY=$display QT_QPA_PLATFORM=xcb HOME="$(home_for "$lang")" XDG_RUNTIME_DIR="$work" \
                TOVIRA_TEST_PANEL_ADDRESS=https://panel.tovira.example \
                "$scene_renderer" "$scene" "$size" "$lang" "$out/scene-$scene-$lang-$size.png" \
                || echo "scene $scene ($lang, $size) failed" >&2
        done
        for route in $routes; do
            name=$(echo "${route#/}" | tr '/' '-')
            shoot_route "$route" "$width" "$height" "$lang" "$out/route-${name:-root}-$lang-$size.png"
        done
    done
done

montage "$out"/*.png -tile 6x -geometry 300x300+4+4 -label '%t' -background '#0B1020' "$out/contact-sheet.png"
echo "Gallery: $out ($(ls "$out" | wc -l) files)"
