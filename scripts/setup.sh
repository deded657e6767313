#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the app need.
# Idempotent: refreshes the package lists once, then installs only what is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev
    rapidjson-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libsodium-dev
    fonts-inter fonts-noto-color-emoji fonts-noto-cjk
    dpkg-dev file appstream desktop-file-utils
    xvfb xauth xdotool x11-utils dbus at-spi2-core python3-pyatspi imagemagick
)

# npm fetches the icon set below. Debian's npm, unless an npm is already installed (a
# Node.js build that bundles its own npm conflicts with the Debian package).
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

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

# The icons: the Material Symbols SVG set from npm, pinned, in a cache outside the source
# tree that the build reads (QB_MATERIAL_SYMBOLS_DIR). Fetched once; later runs work offline.
symbols_version=0.48.2
npm_cache="${HOME}/.cache/quillbay/npm"
symbols_manifest="${npm_cache}/node_modules/@material-symbols/svg-400/package.json"
if ! grep -q "\"version\": \"${symbols_version}\"" "$symbols_manifest" 2>/dev/null; then
    mkdir -p "$npm_cache"
    log=$(mktemp)
    if ! npm install --prefix "$npm_cache" --no-save --no-audit --no-fund --ignore-scripts \
        "@material-symbols/svg-400@${symbols_version}" >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
    rm -f "$log"
fi
