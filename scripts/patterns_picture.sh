#!/usr/bin/env bash
# Redraws docs/pictures/patterns.png (the pattern palette, the pattern editor
# and a page of shapes filled with patterns) with scripts/patterns_picture.cpp,
# built with the project, under a virtual X server. Usage:
#   scripts/patterns_picture.sh [build folder] [picture]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
picture=${2:-$here/docs/pictures/patterns.png}
cmake --build "$build" --target patterns_picture
xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb \
  "$build/bin/patterns_picture" "$picture"
