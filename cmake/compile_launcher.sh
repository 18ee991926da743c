#!/usr/bin/env bash
# Compiler launcher: runs every compile through ccache, so that checkouts in
# different folders share their objects (scripts/build.sh sets ccache's base
# folder to the checkout).
#
# A precompiled header is the exception. Its binary records the absolute paths
# of the build folder, so ccache, which hashes the header a compile includes,
# would miss for every file that uses it in a checkout at another path. With
# pch_external_checksum ccache hashes "<header>.sum" instead; this writes that
# file when the header is made, from what the header holds: its preprocessed
# text and the compile's flags, with the checkout's folder taken out. The header
# itself is always compiled afresh: one fetched from another checkout would name
# that checkout's files.
set -euo pipefail

is_header=0
out=
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -emit-pch) is_header=1 ;;
    -o) out=${args[i + 1]:-} ;;
  esac
done

if [ "$is_header" = 0 ]; then
  # ccache makes the paths it knows relative to its base folder, but not the
  # header's own path, which CMake passes behind -Xclang: it is made relative
  # to the build folder here, where every compile runs.
  rel=()
  for a in "$@"; do
    case "$a" in
      "$PWD"/*) rel+=("${a#"$PWD"/}") ;;
      *) rel+=("$a") ;;
    esac
  done
  export CCACHE_PCH_EXTSUM=1
  exec ccache "${rel[@]}"
fi

"$@"

# The same command, preprocessing only: no output file, no dependency file,
# no header emitted, no line markers (they hold paths).
pre=()
skip=0
for ((i = 0; i < ${#args[@]}; i++)); do
  a=${args[i]}
  if [ "$skip" = 1 ]; then skip=0; continue; fi
  case "$a" in
    -o|-MF|-MT|-MQ) skip=1 ;;
    -MD|-MMD|-c) ;;
    -emit-pch) unset 'pre[${#pre[@]}-1]' ;;  # drops the -Xclang before it
    *) pre+=("$a") ;;
  esac
done
root=${CCACHE_BASEDIR:-$PWD}
{
  printf '%s\n' "${pre[@]}" | sed "s|$root|@ROOT@|g"
  "${pre[@]}" -E -P | sed "s|$root|@ROOT@|g"
} | sha256sum | cut -d' ' -f1 > "$out.sum"
