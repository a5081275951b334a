#!/usr/bin/env bash
# Configures and builds into build/ (or $1). Usage:
#   build.sh [BUILD_DIR] [--target TARGET]... [CMAKE_ARGUMENTS...]
# Without --target, everything is built. The CMake arguments go to the
# configure step, for example -DVENTORIUM_WORKDIR=/srv/ventorium.
# CMAKE_BUILD_PARALLEL_LEVEL sets how many jobs build at once (default: one
# per core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift $(( $# > 0 ? 1 : 0 ))
targets=()
while [ $# -ge 2 ] && [ "$1" = --target ]; do
  targets+=(--target "$2")
  shift 2
done
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --build "$build" "${targets[@]}"
