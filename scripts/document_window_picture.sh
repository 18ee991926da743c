#!/usr/bin/env bash
# Redraws docs/pictures/document-window.png (a document window with a page,
# both rulers and the zoom control) with scripts/document_window_picture.cpp,
# built with the project, under a virtual X server. Usage:
#   scripts/document_window_picture.sh [build folder] [picture]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
picture=${2:-$here/docs/pictures/document-window.png}
cmake --build "$build" --target document_window_picture
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$build/bin/document_window_picture" "$picture"
