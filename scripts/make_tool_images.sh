#!/usr/bin/env bash
# Redraws the built-in tool images in resources/images/tools/ with
# scripts/make_tool_images.cpp, and the images of the controls in
# resources/images/ with scripts/make_control_images.cpp.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
draw() {
  clang++ -std=c++20 -fPIC -O1 "$here/scripts/$1.cpp" -o "$work/$1" $(pkg-config --cflags --libs Qt6Gui)
  QT_QPA_PLATFORM=offscreen "$work/$1" "$2"
}
draw make_tool_images "$here/resources/images/tools"
draw make_control_images "$here/resources/images"
