#!/usr/bin/env bash
# End-to-end test on a real X server: Xvfb, a private D-Bus session with the accessibility
# bus, and the real executable driven by xdotool. Usage: run_e2e.sh QUILLBAY_EXECUTABLE
set -euo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A portable install in a folder of its own: the executable with its data folder beside it.
mkdir -p "$work/app/data" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$exe" "$work/app/quillbay"
/usr/bin/python3 "$here/make_collection.py" "$work/app/data/quillbay_data.json" 1000

Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
display=$(head -n1 "$work/display")
[[ -n "$display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

export DISPLAY=":$display"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
export QB_E2E_APP="$work/app/quillbay" QB_E2E_DATA="$work/app/data/quillbay_data.json"
dbus-run-session -- /usr/bin/python3 "$here/e2e_app.py"
