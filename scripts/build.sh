#!/usr/bin/env bash
# Configures and builds into build/ (or $1). Extra arguments go to CMake,
# for example -DVENTORIUM_WORKDIR=/srv/ventorium. CMAKE_BUILD_PARALLEL_LEVEL
# sets how many jobs build at once (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift $(( $# > 0 ? 1 : 0 ))
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --build "$build"
