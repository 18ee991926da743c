#!/usr/bin/env bash
# Redraws the images of the controls in resources/images/ with
# scripts/make_control_images.cpp.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clang++ -std=c++20 -fPIC -O1 "$here/scripts/make_control_images.cpp" -o "$work/make_control_images" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_control_images" "$here/resources/images"
