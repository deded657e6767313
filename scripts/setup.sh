#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the app need.
# Idempotent: refreshes the package lists once, then installs only what is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev
    rapidjson-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libsodium-dev
    fonts-inter fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-noto-cjk
    dpkg-dev file appstream desktop-file-utils
    xvfb xauth xdotool x11-utils dbus at-spi2-core python3-pyatspi imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    log=$(mktemp)
    if ! { "${sudo_cmd[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
    rm -f "$log"
fi
