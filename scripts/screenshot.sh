#!/bin/sh
# Renders the main window offscreen, in the dark and the light theme, into docs/.
# Uses temporary storage: no user data is read or written.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target quillbay_screenshot
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/release/src/app/quillbay_screenshot docs
echo "wrote docs/screenshot-dark.png and docs/screenshot-light.png"
