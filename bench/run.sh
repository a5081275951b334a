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
cmake --build "$build" --parallel "$(nproc)" >/dev/null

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
# The bare window, the first page alone (plain widgets: how near any window
# showing it gets) and ours, alternated in one run so all three meet the
# same load.
"$bin/bench_driver" startup 21 "$bin/bench_bare_window" "$bin/bench_first_page_floor" \
    "$bin/bench_startup_ventorium" 2>/dev/null >>"$results"
"$bin/bench_panels" 11 2>/dev/null >>"$results"
"$bin/bench_handoff" 1000 >>"$results" 2>/dev/null
"$bin/bench_history" 11 >>"$results" 2>/dev/null
# The time panel changes every second where the short time format shows
# seconds (the C locale), every minute in most others (en_US).
LC_ALL=C.UTF-8 "$bin/bench_driver" idle 10 "$bin/ventorium" 2>/dev/null | sed 's/^idle_/idle_c_/' >>"$results"
LC_ALL=en_US.UTF-8 "$bin/bench_driver" idle 10 "$bin/ventorium" 2>/dev/null | sed 's/^idle_/idle_us_/' >>"$results"
"$bin/bench_browser" 20 "$port" >>"$results" 2>"$scratch/browser.log" || { cat "$scratch/browser.log" >&2; exit 1; }

figure() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$results"; }
row() { printf '| %-48s | %20s | %-22s |\n' "$1" "$2" "$3"; }
echo
row "figure" "measured" "goal"
row "------------------------------------------------" "--------------------" "----------------------"
# startup_*: medians of bare, floor, ours, then floor/bare, ours/bare, ours/floor.
row "start-up wall time, ms (bare / floor / ours)" "$(figure startup_wall_ms 2) / $(figure startup_wall_ms 3) / $(figure startup_wall_ms 4)" ""
row "start-up wall time, ours over first page" "$(figure startup_wall_ms 7)" "<= 1.20"
row "start-up peak memory, MiB (bare / floor / ours)" "$(figure startup_peak_mib 2) / $(figure startup_peak_mib 3) / $(figure startup_peak_mib 4)" ""
row "start-up peak memory, ours over first page" "$(figure startup_peak_mib 7)" "<= 1.06"
row "over the bare window: wall (first page / ours)" "$(figure startup_wall_ms 5) / $(figure startup_wall_ms 6)" "(reference, no goal)"
row "over the bare window: memory (first page / ours)" "$(figure startup_peak_mib 5) / $(figure startup_peak_mib 6)" "(reference, no goal)"
panel() { awk -v p="$1" '$1 == "panel_show_ms" && $2 == p { print $3 " / " $4 }' "$results"; }
for p in Frame4 fraTier1 fraTier2a fraTier2b Frame10; do
    row "$p shown, ms (first / later)" "$(panel "$p")" "< 16.7 (a frame)"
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
row "Help > Web Site to page loaded, ms (first)" "$(figure browser_first_page_ms 2)" "< 1000"
row "the same, later windows' median, ms" "$(figure browser_first_page_ms 3)" "< 1000"
row "memory opening one window adds, MiB" "$(figure browser_window_mib 2)" ""
row "kept after 20 closed, % of what they added" "$(figure browser_kept_percent 2)" "<= 10"
row "memory with one window open, MiB" "$(figure browser_popups_mib 2)" ""
row "page asked 30 windows: MiB, windows opened" "$(figure browser_popups_mib 3), $(figure browser_popups_mib 4)" "0 opened"
row "30 clicks that open one each: MiB, opened" "$(figure browser_popups_mib 5), $(figure browser_popups_mib 6)" "<= 10 opened"
row "address drop-down, ms (full / 2 MiB entries)" "$(figure browser_dropdown_ms 2) / $(figure browser_dropdown_ms 3)" "< 100"
row "a page loads during a box, ms (own / framed)" "$(figure browser_box_hold_ms 2) / $(figure browser_box_hold_ms 3)" "(reference, no goal)"
