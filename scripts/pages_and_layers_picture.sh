#!/usr/bin/env bash
# Redraws docs/pictures/pages-and-layers.png (a document window with the
# zoom accessory's page controls, the layers panel and the page sorter) with
# scripts/pages_and_layers_picture.cpp, built with the project, under a
# virtual X server. Usage:
#   scripts/pages_and_layers_picture.sh [build folder] [picture]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
picture=${2:-$here/docs/pictures/pages-and-layers.png}
cmake --build "$build" --target pages_and_layers_picture
xvfb-run -a -s "-screen 0 1600x1024x24" env QT_QPA_PLATFORM=xcb \
  "$build/bin/pages_and_layers_picture" "$picture"
