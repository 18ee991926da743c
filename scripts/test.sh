#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${MOLDRA_BUILD_DIR:-$here/build}
# The tests cover the Windows build's variants too: the switch adds their few
# files and their test program to the build.
MOLDRA_WINDOWS_VARIANT=ON "$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# Many tests wait on a PostScript server, a browser or a timer rather than
# compute, so twice as many run at once as there are cores.
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" "$@"
