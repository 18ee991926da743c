#!/usr/bin/env bash
# Writes the HTML template, help and sample documents into resources/ with
# scripts/html_documents.cpp, built with the project. Usage:
#   scripts/html_documents.sh [build folder] [resources folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
resources=${2:-$here/resources}
cmake --build "$build" --target html_documents
QT_QPA_PLATFORM=offscreen "$build/bin/html_documents" "$resources"
