#!/usr/bin/env bash
# The measuring half of bench/run.sh, on an X display (run.sh starts one):
# every figure that depends on the platform is taken offscreen and on the
# X server with the xcb platform, the start-ups and the panels alternated
# run by run. Appends "KEY VALUE..." lines to $BENCH_RESULTS; a platform's
# figures carry its name in the key (startup_wall_ms_xcb) or as the first
# value (panel_show_ms xcb Frame4 ...).
# Usage: measure.sh BIN PORT RESULTS
set -euo pipefail
bin=$1
port=$2
results=$3
platforms=(offscreen xcb)

# The bare window, the first page alone (plain widgets: how near any window
# showing it gets) and ours, on both platforms, alternated in one run so all
# of them meet the same load. On X, ours is the real program, timed to its
# first drawing as the X server sees it. A start on X moves by a millisecond
# or two with the machine's load (a tenth of the floor): 41 rounds keep the
# medians' ratios steady.
"$bin/bench_driver" startup 41 \
    offscreen:"$bin/bench_bare_window" offscreen:"$bin/bench_first_page_floor" offscreen:"$bin/bench_startup_ventorium" \
    xcb:"$bin/bench_bare_window" xcb:"$bin/bench_first_page_floor" xcb:"$bin/ventorium" 2>/dev/null >>"$results"
"$bin/bench_panels" 11 "${platforms[@]}" 2>/dev/null >>"$results"
QT_QPA_PLATFORM=offscreen "$bin/bench_handoff" 1000 >>"$results" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$bin/bench_history" 11 >>"$results" 2>/dev/null
# The time panel changes every second where the short time format shows
# seconds (the C locale), every minute in most others (en_US).
export QT_QPA_PLATFORM=offscreen
LC_ALL=C.UTF-8 "$bin/bench_driver" idle 10 "$bin/ventorium" 2>/dev/null | sed 's/^idle_/idle_c_/' >>"$results"
LC_ALL=en_US.UTF-8 "$bin/bench_driver" idle 10 "$bin/ventorium" 2>/dev/null | sed 's/^idle_/idle_us_/' >>"$results"
for platform in "${platforms[@]}"; do
  for program in bench_browser bench_browser_window; do
    log=$(dirname "$results")/$program-$platform.log
    arguments=("$port")
    [ "$program" = bench_browser ] && arguments=(40 "$port")
    QT_QPA_PLATFORM=$platform "$bin/$program" "${arguments[@]}" 2>"$log" |
      sed "s/^\(browser_[a-z_]*\)/\1_$platform/" >>"$results" || { cat "$log" >&2; exit 1; }
  done
done
