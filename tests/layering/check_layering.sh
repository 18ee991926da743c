#!/usr/bin/env bash
# Checks the include rules between the top folders:
#   platform/ includes nothing of Moldra's other folders;
#   painter/, psd/ and vannet/ include only platform/ (graphics/ and the
#   folders above it may include painter/);
#   graphics/ and effects/ reach the higher folders (canvas/, product/,
#   inspectors/, webexport/, plugins/) only through their role headers
#   (*_role.h, *_roles.h): small interfaces that the higher folder implements;
#   framework/ includes of canvas/ only the Change base its undo list records,
#   and nothing of product/, inspectors/, webexport/ or plugins/.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
app='framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|psd|vannet|painter'
fail=0
# Prints the includes of the folder's sources that name a forbidden folder,
# except the headers `allowed` matches (a pattern on the path after the
# folder; empty allows none).
check() {
  local folder=$1 forbidden=$2 allowed=${3:-}
  [ -d "$folder" ] || return 0
  local hits
  hits=$(grep -rnE "^\s*#\s*include\s*[<\"]($forbidden)/" "$folder" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ] && [ -n "$allowed" ]; then
    hits=$(grep -vE "^[^:]+:[0-9]+:\s*#\s*include\s*[<\"]($forbidden)/($allowed)[>\"]" <<<"$hits" || true)
  fi
  if [ -n "$hits" ]; then
    echo "$folder/ includes what it must not:"
    echo "$hits"
    fail=1
  fi
}
check platform "$app"
check painter 'framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|psd|vannet'
check psd 'framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|vannet|painter'
check vannet 'framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|psd|painter'
roles='[A-Za-z0-9_]+_roles?\.h'
check graphics 'canvas|product|inspectors|webexport|plugins' "$roles"
check effects 'canvas|product|inspectors|webexport|plugins' "$roles"
check framework 'canvas' 'change\.h'
check framework 'product|inspectors|webexport|plugins'
# The painter stands below the graphics: the framework does not use it.
check framework 'painter'
exit $fail
