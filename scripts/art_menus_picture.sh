#!/usr/bin/env bash
# Redraws docs/pictures/art-menus.png (the Info panel and the art-library
# menus) with scripts/art_menus_picture.cpp, built with the project. Usage:
#   scripts/art_menus_picture.sh [build folder] [picture]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
picture=${2:-$here/docs/pictures/art-menus.png}
cmake --build "$build" --target art_menus_picture
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$build/bin/art_menus_picture" "$picture"
