#!/usr/bin/env bash
# Checks the include rules between the top folders:
#   platform/ includes nothing of Moldra's other folders;
#   psd/ and vannet/ include only platform/.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
app='framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|psd|vannet'
fail=0
check() {
  local folder=$1 forbidden=$2
  [ -d "$folder" ] || return 0
  local hits
  hits=$(grep -rnE "^\s*#\s*include\s*[<\"]($forbidden)/" "$folder" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "$folder/ includes what it must not:"
    echo "$hits"
    fail=1
  fi
}
check platform "$app"
check psd 'framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|vannet'
check vannet 'framework|graphics|effects|canvas|product|inspectors|webexport|plugins|windows|psd'
exit $fail
