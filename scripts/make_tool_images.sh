#!/usr/bin/env bash
# Redraws the built-in tool images in resources/images/tools/ with
# scripts/make_tool_images.cpp.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clang++ -std=c++20 -fPIC -O1 "$here/scripts/make_tool_images.cpp" -o "$work/make_tool_images" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_tool_images" "$here/resources/images/tools"
