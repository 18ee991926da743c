#!/usr/bin/env bash
# Writes the Animator's help document,
# resources/Tutorials/12_Animator_Help.moldra, with
# scripts/animator_help_document.cpp, built with the project. Usage:
#   scripts/animator_help_document.sh [build folder] [document]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
document=${2:-$here/resources/Tutorials/12_Animator_Help.moldra}
cmake --build "$build" --target animator_help_document
QT_QPA_PLATFORM=offscreen "$build/bin/animator_help_document" "$document"
