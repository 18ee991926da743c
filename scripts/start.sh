#!/usr/bin/env bash
# Installs what is missing, builds, and starts Moldra.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build=${MOLDRA_BUILD_DIR:-$here/build}
if [ -x "$build/product/moldra" ]; then
  exec "$build/product/moldra" "$@"
fi
echo "The Moldra application is not built yet: only its libraries and tests exist so far."
echo "Run scripts/test.sh to exercise what exists."
