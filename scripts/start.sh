#!/usr/bin/env bash
# Installs what is missing, builds, and starts Moldra. Paths named after the
# command are opened as documents.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build=${MOLDRA_BUILD_DIR:-$here/build}
exec "$build/bin/moldra" "$@"
