#!/usr/bin/env bash
# The Windows checks: the core, a check program and a console stand-in
# engine cross-compiled with mingw-w64, run under Wine beside the Linux
# build of the same check program. Exits 77 (skipped) where mingw-w64 or
# Wine is not installed.
# Usage: run.sh BUILD_DIR setup | files | handoff
#   setup    builds the Windows programs and makes the Wine prefix
#   files    the worked example, seeded random requests and the title's
#            code page: the same bytes from both builds, read back and
#            described alike
#   handoff  the hand-off in c:\ventorium starts the stand-in engine with
#            its bare path, in the current directory; its faults give the
#            same failure values as on Linux
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
what=$2
out=$build/windows
wine_loader=/usr/lib/wine/wine64

# One prefix for every Windows check, inside the build tree, never ~/.wine.
export WINEPREFIX=$build/wine-prefix
export WINEDEBUG=-all
# No menu entries in the home folder, no offer to download Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset LANGUAGE DISPLAY WAYLAND_DISPLAY

skip() { echo "$1: no Windows checks"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || skip "mingw-w64 (g++-mingw-w64-x86-64-posix) is not installed"
[ -x "$wine_loader" ] || skip "Wine ($wine_loader, package wine64) is not installed"

# The ANSI code page Wine picks follows the locale: 1252 for English.
wine() { env LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$wine_loader" "$@"; }
# A Unix path as Wine's drive Z: sees it.
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

case "$what" in
setup)
  cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$out"
  rm -rf "$WINEPREFIX"
  wine wineboot --init
  /usr/lib/wine/wineserver -w
  [ -d "$WINEPREFIX/drive_c" ] || fail "Wine made no prefix in $WINEPREFIX"
  echo "Windows programs in $out/bin, Wine prefix in $WINEPREFIX"
  ;;

files)
  check=$out/bin/ventorium_windows_check.exe
  [ -f "$check" ] || fail "$check is missing: run the setup first"
  work=$build/windows-files
  rm -rf "$work" && mkdir -p "$work"
  count=200 seed=20261218
  "$build/bin/ventorium_windows_check" files "$work/linux" $count $seed
  wine "$check" files "$(windows_path "$work/windows")" $count $seed
  [ -f "$work/windows/example/variable.txt" ] || fail "the Windows build wrote no files"
  # Three files a request (and each folder's lock file, empty), and the code page's two.
  [ "$(find "$work/linux" -type f ! -name .engine-files.lock | wc -l)" -eq $((3 * (count + 1) + 2)) ] \
    || fail "the Linux build left files out"
  diff -r "$work/linux" "$work/windows" || fail "the two builds wrote different bytes"
  [ "$(stat -c %s "$work/windows/example/variable.txt")" -eq 153 ] || fail "the worked example is not 153 bytes"
  [ "$(stat -c %s "$work/windows/example/getstate.txt")" -eq 18 ] || fail "the worked example's states are not 18 bytes"
  # The title in code page 1252: curly quotes, the euro sign; a NUL kept.
  printf '\x93q\x94 \x80|a\x00b|' | cmp -s - <(tail -c 10 "$work/windows/encoded.bin") \
    || fail "the Windows build did not write the title in code page 1252"
  /usr/lib/wine/wineserver -w
  echo "$((count + 1)) requests and the code page: the same bytes from both builds"
  ;;

handoff)
  check=$out/bin/ventorium_windows_check.exe
  standin=$out/bin/standin_engine.exe
  [ -f "$check" ] && [ -f "$standin" ] || fail "the Windows programs are missing: run the setup first"
  drive_c=$WINEPREFIX/drive_c
  workdir=$drive_c/ventorium
  # The check program's current directory, which the engine must inherit.
  current=$drive_c/check-current
  linux=$build/windows-handoff-linux
  rm -rf "$workdir" "$current" "$linux" && mkdir -p "$current" "$linux"
  cd "$current"

  # A fault is made in both working directories alike.
  fault() {
    rm -rf "$workdir" "$linux/ventorium"
    case "$1" in
    none) mkdir -p "$workdir" "$linux/ventorium"
          cp "$standin" "$workdir/vistas_query.exe" ;;
    missing-folder) ;;
    folder-at-variable) mkdir -p "$workdir/variable.txt" "$linux/ventorium/variable.txt" ;;
    folder-at-getstate) mkdir -p "$workdir/getstate.txt" "$linux/ventorium/getstate.txt" ;;
    missing-engine) mkdir -p "$workdir" "$linux/ventorium" ;;
    esac
  }
  for f in missing-folder folder-at-variable folder-at-getstate missing-engine; do
    fault $f
    on_windows=$(wine "$check" handoff 'c:\ventorium' | tr -d '\r')
    on_linux=$("$build/bin/ventorium_windows_check" handoff "$linux/ventorium")
    echo "$f: Windows: $on_windows; Linux: $on_linux"
    [[ $on_windows == failed* ]] || fail "$f: the Windows hand-off did not fail"
    [ "$on_windows" = "$on_linux" ] || fail "$f: the builds report different failures"
  done
  [ ! -e "$workdir/engine-run" ] || fail "an engine ran although a step failed"
  leftovers() { find "$workdir" -maxdepth 1 -name '.*.txt.*' 2>/dev/null; }
  [ -z "$(leftovers)" ] || fail "a failed hand-off left files of its own: $(leftovers)"

  fault none
  on_windows=$(wine "$check" handoff 'c:\ventorium' | tr -d '\r')
  [ "$on_windows" = started ] || fail "the Windows hand-off did not start the engine: $on_windows"
  for _ in $(seq 600); do [ -d "$workdir/engine-run" ] && break; sleep 0.1; done
  run=$workdir/engine-run
  [ -d "$run" ] || fail "the stand-in engine did not run"
  command_line=$(cat "$run/command-line.txt")
  [ "$command_line" = 'c:\ventorium\vistas_query.exe' ] || fail "engine command line: [$command_line]"
  current_directory=$(cat "$run/current-directory.txt")
  [ "$current_directory" = 'C:\check-current' ] || fail "engine current directory: [$current_directory]"
  [ "$(cat "$run/show-window.txt")" = 3 ] || fail "engine window state: $(cat "$run/show-window.txt")"
  "$build/bin/ventorium_windows_check" files "$linux/expected" 0 1 >/dev/null
  cmp "$run/variable.txt" "$linux/expected/example/variable.txt" || fail "the engine found another variable.txt"
  cmp "$run/getstate.txt" "$linux/expected/example/getstate.txt" || fail "the engine found another getstate.txt"
  [ -z "$(leftovers)" ] || fail "the hand-off left files of its own: $(leftovers)"
  # Wine's own processes leave with the server; none outlives the test.
  /usr/lib/wine/wineserver -w
  # The prefix's c:\ventorium is free again for the press through Wine
  # (tst_frmmain_wine), which makes it a link to a working directory.
  rm -rf "$workdir" "$current"
  echo "engine started as [$command_line] in [$current_directory], window state 3, both files complete"
  ;;

*)
  echo "usage: run.sh BUILD_DIR setup | files | handoff" >&2
  exit 2
  ;;
esac
