#!/usr/bin/env bash
# Configures and builds Moldra into build/ (Release with debug info, clang, warnings as errors).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MOLDRA_BUILD_DIR:-$here/build}
# ccache sees paths relative to the checkout, so another checkout of the same
# sources reuses its objects.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMOLDRA_WERROR=ON
fi
# MOLDRA_WINDOWS_VARIANT=ON in the environment switches the Windows build's
# variants on in the build folder (they stay on for its later builds).
if [ "${MOLDRA_WINDOWS_VARIANT:-}" = ON ] && ! grep -q '^MOLDRA_WINDOWS_VARIANT:BOOL=ON$' "$build/CMakeCache.txt"; then
  cmake -S "$here" -B "$build" -DMOLDRA_WINDOWS_VARIANT=ON
fi
# MOLDRA_UNITY_BUILD=ON (CI) compiles the libraries and tests in batches of
# files: a build from nothing takes much less, an edit recompiles its whole
# batch. Like the variants, it stays on for the build folder's later builds.
if [ "${MOLDRA_UNITY_BUILD:-}" = ON ] && ! grep -q '^MOLDRA_UNITY_BUILD:BOOL=ON$' "$build/CMakeCache.txt"; then
  cmake -S "$here" -B "$build" -DMOLDRA_UNITY_BUILD=ON
fi
# -l keeps several builds on one machine from overloading it. The load average
# counts the whole machine, so it is weighed against all its cores, not only
# those this build may use (taskset).
cmake --build "$build" -j "$(nproc)" -- -l "$(( $(nproc --all) + 2 ))"
