#!/usr/bin/env bash
# Builds the program and the stand-in engine as part of another CMake
# project (add_subdirectory), in a scratch folder, and checks that they and
# the two lazily loaded libraries land in the project's own output folder.
# Usage: check_subproject.sh SOURCE_DIR GENERATOR CXX_COMPILER
set -euo pipefail
source_dir=$(cd "$1" && pwd)
generator=$2
compiler=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/parent"
cat >"$work/parent/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES CXX)
add_subdirectory("$source_dir" ventorium)
CMAKE

# No optimisation and no debug information: only whether it builds counts.
cmake -S "$work/parent" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE= >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" --target ventorium vistas_query_standin --parallel 2 \
    >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; fail "build"; }

for f in ventorium vistas_query.exe libventorium_shell.so libventorium_browser.so libventorium_helpviewer.so; do
  [ -e "$work/build/ventorium/bin/$f" ] || fail "$f is not in the subproject's bin folder"
done
[ -x "$work/build/ventorium/bin/ventorium" ] || fail "the program is not executable"
[ ! -e "$work/build/bin" ] || fail "the subproject wrote into the parent's bin folder"
echo "built as a subproject: $(ls "$work/build/ventorium/bin" | tr '\n' ' ')"
