#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, and only those.
# Usage: tools/setup-deps.sh run|test
set -euo pipefail

run_packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-svg-dev qt6-shadertools-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-window
    qml6-module-qtquick-layouts qml6-module-qtquick-templates qml6-module-qtquick-shapes
    qml6-module-qtqml-workerscript qt6-qpa-plugins libgl1-mesa-dri
    qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev
    xvfb xauth imagemagick
    fonts-noto-cjk fonts-noto-color-emoji fonts-noto-core
)
# llvm brings llvm-symbolizer: without it the fuzzer's and the sanitizers'
# reports give bare addresses instead of functions and lines. It comes only with
# clang's Recommends, which --no-install-recommends leaves out.
# The system-proxy tests run the desktops' own tools: gsettings on a private
# session bus with dconf behind it, GLib's proxy resolver, and KDE's
# kwriteconfig5/kreadconfig5 (which Debian ships in libkf5config-bin).
# tools/lint.sh runs clang-tidy and qmllint; qmllint reads the QtQml module's
# type description, which comes only with qml6-module-qtqml (the program
# itself has that module built in).
test_packages=(
    qt6-httpserver-dev qt6-websockets-dev
    clang libclang-rt-dev llvm libbenchmark-dev x11-utils openssl v2ray opencc iproute2
    libglib2.0-bin libglib2.0-dev gsettings-desktop-schemas dconf-service
    dconf-gsettings-backend dbus-daemon dbus-bin libkf5config-bin
    clang-tidy qt6-declarative-dev-tools qml6-module-qtqml
)

packages=("${run_packages[@]}")
if [[ "${1:-run}" == test ]]; then
    packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
