#!/usr/bin/env bash
# Redraws docs/pictures/inspector-panel-1280x800.png and
# inspector-panel-1600x1200.png (the inspector panel after the launch and
# with each inspector, beside the whole screen) with
# scripts/inspector_panel_pictures.cpp, built with the project, under a
# virtual X server of each size, with defaults of its own. Usage:
#   scripts/inspector_panel_pictures.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target inspector_panel_pictures
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for size in 1280x800 1600x1200; do
  xvfb-run -a -s "-screen 0 ${size}x24" env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
    "$build/bin/inspector_panel_pictures" "$here/docs/pictures/inspector-panel-$size.png"
done
