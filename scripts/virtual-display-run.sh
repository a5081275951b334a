#!/usr/bin/env bash
# Inside xvfb-run: starts the program, saves a screenshot of its main
# window once it is mapped, and keeps it running until it is closed.
set -uo pipefail
build=$1
shot=$2
"$build/bin/ventorium" &
pid=$!
geometry=""
for _ in $(seq 1 100); do
  info=$(xwininfo -name "Ventorium Tool" 2>/dev/null) && geometry=$info && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$geometry" ]; then
  sleep 1 # let the first paint finish
  info=$(xwininfo -name "Ventorium Tool")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  if "$build/bin/ventorium_snap" "$shot" "$x" "$y" "$w" "$h"; then
    echo "Screenshot of the main window: $shot"
  fi
else
  echo "The main window did not appear; no screenshot taken." >&2
fi
echo "Ventorium Tool is running on the virtual display; press Ctrl+C to stop it."
wait "$pid"
