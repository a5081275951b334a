#!/usr/bin/env bash
# Builds a release build of its own and prints one table of figures, each
# beside its goal. Not a test: nothing here fails on a slow machine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench
port=18473
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVENTORIUM_WEB_SITE_ADDRESS="http://127.0.0.1:$port/why_monitor.htm" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen HOME=$scratch XDG_CONFIG_HOME=$scratch/.config
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Chromium goes through a proxy that is not there: only the page served
# here on 127.0.0.1 (always reached directly) can load.
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --proxy-server=http://127.0.0.1:9"
bin=$build/bin

results=$scratch/results
# Measured on a virtual X display of the run's own as well as offscreen.
bash "$root/tests/support/on-virtual-display.sh" bash "$root/bench/measure.sh" "$bin" "$port" "$results"

figure() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$results"; }
# figure of each platform, "offscreen / xcb" in one cell: KEY FIELD, where
# KEY gets the platform's name as its end.
both() { echo "$(figure "${1}_offscreen" "$2") / $(figure "${1}_xcb" "$2")"; }
row() { printf '| %-50s | %22s | %-26s |\n' "$1" "$2" "$3"; }
three() { echo "$(figure "$1" 2) / $(figure "$1" 3) / $(figure "$1" 4)"; }
echo
row "figure" "measured" "goal"
row "--------------------------------------------------" "----------------------" "--------------------------"
# startup_*_PLATFORM: medians of bare, floor, ours, then floor/bare,
# ours/bare, ours/floor. On X, ours is the real program's first drawing.
for platform in offscreen xcb; do
  row "start-up wall time, ms, $platform (bare / floor / ours)" "$(three startup_wall_ms_$platform)" ""
  row "start-up peak memory, MiB, $platform (bare / ...)" "$(three startup_peak_mib_$platform)" ""
done
row "start-up wall time, ours over first page (off / xcb)" "$(both startup_wall_ms 7)" "<= 1.20 / <= 1.15"
row "start-up peak memory, ours over first page (off / xcb)" "$(both startup_peak_mib 7)" "<= 1.06 / <= 1.05"
row "over the bare window: wall, first page (off / xcb)" "$(both startup_wall_ms 5)" "(reference, no goal)"
row "over the bare window: wall, ours (off / xcb)" "$(both startup_wall_ms 6)" "(reference, no goal)"
row "over the bare window: memory, first page (off / xcb)" "$(both startup_peak_mib 5)" "(reference, no goal)"
row "over the bare window: memory, ours (off / xcb)" "$(both startup_peak_mib 6)" "(reference, no goal)"
panel() { awk -v p="$1" -v s="$2" '$1 == "panel_show_ms" && $2 == p && $3 == s { print $4 " / " $5 }' "$results"; }
for p in Frame4 fraTier1 fraTier2a fraTier2b Frame10; do
  row "$p shown, ms (first / later), off ; xcb" "$(panel offscreen "$p") ; $(panel xcb "$p")" "< 16.7 (a frame)"
done
row "press median / p99, ms" "$(figure press_ms 2) / $(figure press_ms 3)" ""
row "floor median / p99, ms (lock, rename, spawn)" "$(figure floor_ms 2) / $(figure floor_ms 3)" ""
row "press median over floor median" "$(figure press_over_floor 2)" "<= 1.5"
row "press parts, ms (read window / files / start)" "$(figure press_parts_ms 2) / $(figure press_parts_ms 3) / $(figure press_parts_ms 4)" ""
row "floor parts, ms (files / start)" "$(figure floor_parts_ms 2) / $(figure floor_parts_ms 3)" ""
row "engines left as zombies" "$(figure zombies 2)" "0"
row "press on record / not, median ms" "$(figure press_ms 2) / $(figure press_unrecorded_ms 2)" ""
row "press on record over press not" "$(figure press_recorded_over_unrecorded 2)" "<= 1.10"
row "history, 10,000 presses: open ms (first / later)" "$(figure history_open_ms 2) / $(figure history_open_ms 3)" "<= 150"
row "history filter, ms a keystroke (median / most)" "$(figure history_filter_ms 2) / $(figure history_filter_ms 3)" "<= 30"
row "idle CPU, % of one core (C / en_US)" "$(figure idle_c_cpu_percent 2) / $(figure idle_us_cpu_percent 2)" "< 0.1"
row "idle wake-ups per s (C / en_US)" "$(figure idle_c_switches_per_second 2) / $(figure idle_us_switches_per_second 2)" "<= 1"
# The browser's figures, each "offscreen / xcb".
row "Help > Web Site to page loaded, ms, cold (off / xcb)" "$(both browser_first_page_ms 2)" "<= 400"
row "the same, later windows' median, ms (off / xcb)" "$(both browser_first_page_ms 3)" "<= 150"
row "memory opening one window adds, MiB (off / xcb)" "$(both browser_window_mib 2)" ""
row "kept by each 5 closed, % of what they added (off / xcb)" "$(both browser_kept_percent 2)" "<= 10"
row "memory with one window open, MiB (off / xcb)" "$(both browser_popups_mib 2)" ""
row "page asked 30 windows: MiB (off / xcb)" "$(both browser_popups_mib 3)" ""
row "page asked 30 windows: opened (off / xcb)" "$(both browser_popups_mib 4)" "0 opened"
row "30 clicks that open one each: MiB (off / xcb)" "$(both browser_popups_mib 5)" ""
row "30 clicks that open one each: opened (off / xcb)" "$(both browser_popups_mib 6)" "<= 10 opened"
row "address drop-down, ms, full list (off / xcb)" "$(both browser_dropdown_ms 2)" "< 100"
row "address drop-down, ms, 2 MiB entries (off / xcb)" "$(both browser_dropdown_ms 3)" "< 100"
row "a page loads during a box, ms, own (off / xcb)" "$(both browser_box_hold_ms 2)" "(reference, no goal)"
row "a page loads during a box, ms, framed (off / xcb)" "$(both browser_box_hold_ms 3)" "(reference, no goal)"
