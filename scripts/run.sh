#!/usr/bin/env bash
# Installs what is missing, builds, and runs Ventorium Tool. Without a
# display it runs on a virtual one (Xvfb) and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
bash "$root/scripts/deps.sh" run
# Only what running needs: the program, its libraries, the stand-in engine
# and the manual, none of the tests and benchmarks.
bash "$root/scripts/build.sh" "$build" --target ventorium_runtime

# The working directory the program was built with.
workdir=$(sed -n 's/^VENTORIUM_WORKDIR:STRING=//p' "$build/CMakeCache.txt")
case "$workdir" in "~"|"~/"*) workdir="$HOME${workdir#\~}" ;; esac
mkdir -p "$workdir"
if [ ! -e "$workdir/vistas_query.exe" ]; then
  cp "$build/bin/vistas_query.exe" "$workdir/vistas_query.exe"
  echo "No query engine in $workdir: installed the stand-in engine there."
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/ventorium"
fi

shot=$build/screenshots/main-window.png
mkdir -p "$(dirname "$shot")"
echo "No display found: running on a virtual display (Xvfb)."
exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$root/scripts/virtual-display-run.sh" "$build" "$shot"
