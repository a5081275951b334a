#!/usr/bin/env bash
# The README's two commands on a machine that has nothing installed yet:
# what the run command installs, and how many jobs the test command builds
# and tests with. The scripts run from a copy of scripts/, with apt-get,
# cmake, ctest and clang-format on the path replaced by programs that write
# down how they were called, so nothing is installed, built or run.
# Usage: check_scripts.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

repo=$work/repo
mkdir -p "$repo" "$work/bin" "$work/home"
cp -r "$source_dir/scripts" "$repo/"
calls=$work/calls
shim() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1" && chmod +x "$work/bin/$1"; }
# Nothing is installed; apt-get notes what it is asked for, and refuses
# when STOP_AT_INSTALL is set, which ends a script right there.
shim dpkg-query 'exit 1'
shim sudo 'exec "$@"'
shim apt-get 'echo "apt-get $*" >>"$CALLS"
[ "$1" = install ] && [ -n "${STOP_AT_INSTALL:-}" ] && exit 100
exit 0'
# What cmake --build and ctest would use: an explicit level, else their
# variable, else their own default (ninja's: about one job per core; ctest's:
# one test at a time).
# The targets a build asks for go on lines of their own ("target NAME"); a
# build of everything asks for none. With STOP_AT_BUILD set, the build
# fails, which ends the run command right after it.
shim cmake 'args=("$@")
for i in "${!args[@]}"; do [ "${args[$i]}" = -B ] && mkdir -p "${args[$((i + 1))]}"; done
if [ "$1" = --build ]; then
  level=${CMAKE_BUILD_PARALLEL_LEVEL:-ninja-default}
  for i in "${!args[@]}"; do
    case "${args[$i]}" in
      --parallel|-j) level=${args[$((i + 1))]} ;;
      --target|-t) echo "target ${args[$((i + 1))]}" >>"$CALLS" ;;
    esac
  done
  echo "build $level" >>"$CALLS"
  [ -n "${STOP_AT_BUILD:-}" ] && exit 100
fi
exit 0'
shim ctest 'level=${CTEST_PARALLEL_LEVEL:-1}
args=("$@")
for i in "${!args[@]}"; do
  case "${args[$i]}" in --parallel|-j) level=${args[$((i + 1))]} ;; -j*) level=${args[$i]#-j} ;; esac
done
echo "ctest $level" >>"$CALLS"'
shim clang-format 'exit 0'

run() { # NAME SCRIPT [VAR=VALUE...]: runs a script of the copy
  local name=$1 script=$2
  shift 2
  : >"$calls"
  env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL -u DISPLAY -u WAYLAND_DISPLAY \
      PATH="$work/bin:$PATH" CALLS="$calls" HOME="$work/home" "$@" \
      bash "$repo/scripts/$script" >"$work/$name.log" 2>&1
}
installed() { sed -n 's/^apt-get install .* -q --no-install-recommends //p' "$calls" | tr ' ' '\n'; }

# --- The run command installs what building and running need, no more ---
status=0
run run run.sh STOP_AT_INSTALL=1 || status=$?
[ "$status" -eq 100 ] || { cat "$work/run.log" >&2; fail "run.sh did not stop at apt-get install ($status)"; }
installed >"$work/run.packages"
for p in g++ cmake ninja-build qt6-base-dev qt6-webengine-dev qt6-tools-dev qt6-documentation-tools \
         libqt6svg6 dpkg-dev xvfb xauth x11-utils; do
  grep -qx "$p" "$work/run.packages" || fail "run.sh does not install $p, which building or running needs"
done
for p in wine64 g++-mingw-w64-x86-64-posix clang libclang-rt-14-dev clang-format valgrind lintian \
         openbox openssl appstream desktop-file-utils; do
  grep -qx "$p" "$work/run.packages" && fail "run.sh installs $p, which only the tests need"
done
# The test command installs those too.
status=0
run test-deps test.sh STOP_AT_INSTALL=1 || status=$?
[ "$status" -eq 100 ] || { cat "$work/test-deps.log" >&2; fail "test.sh did not stop at apt-get install ($status)"; }
installed >"$work/test.packages"
for p in $(cat "$work/run.packages") wine64 lintian clang valgrind; do
  grep -qx "$p" "$work/test.packages" || fail "test.sh does not install $p"
done

# --- The run command builds what running needs, not the tests ----------
status=0
run run-build run.sh STOP_AT_BUILD=1 || status=$?
[ "$status" -eq 100 ] || { cat "$work/run-build.log" >&2; fail "run.sh did not stop at the build ($status)"; }
built=$(sed -n 's/^target //p' "$calls" | tr '\n' ' ')
[ "$built" = "ventorium_runtime " ] || fail "run.sh builds the targets '$built', not ventorium_runtime alone"
# That target holds the program, its libraries, the stand-in engine and the
# manual, and no test or benchmark.
cmake_lists=$source_dir/CMakeLists.txt
runtime=$(sed -n '/add_dependencies(ventorium_runtime /p' "$cmake_lists")
for target in ventorium ventorium_browser ventorium_helpviewer vistas_query_standin ventorium_manual; do
  grep -qw "$target" <<<"$runtime" || fail "ventorium_runtime does not build $target: $runtime"
done
! grep -Eqw 'tst_[a-z0-9_]+|bench_[a-z0-9_]+' <<<"$runtime" || fail "ventorium_runtime builds tests: $runtime"

# --- The README's commands are the scripts this test runs ----------------
readme=$source_dir/README.md
commands=$(grep -oE 'bash scripts/[a-z_-]+\.sh' "$readme" | sort -u)
[ -n "$commands" ] || fail "the README names no command"
while read -r command; do
  [ -f "$source_dir/${command#bash }" ] || fail "the README's command '$command' is not in the tree"
done <<<"$commands"
for command in "bash scripts/run.sh" "bash scripts/test.sh"; do
  grep -qF "$command" <<<"$commands" || fail "the README does not name $command"
done
# Prose, wrapped anywhere: read as one line.
tr -s '\n ' '  ' <"$readme" | grep -qi 'needs no display' ||
  fail "the README does not say that the test command needs no display"

# --- The test command builds and tests with as many jobs as asked -------
levels() { grep -v '^apt-get' "$calls" | grep -v '^target ' | sort -u | tr '\n' ' '; }
run test-levels test.sh CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=2 ||
  { cat "$work/test-levels.log" >&2; fail "test.sh failed"; }
[ "$(grep -c '^build ' "$calls")" -eq 2 ] && [ "$(grep -c '^ctest ' "$calls")" -eq 2 ] ||
  { cat "$calls" >&2; fail "test.sh did not build and test twice (normal and sanitizer)"; }
[ "$(levels)" = "build 3 ctest 2 " ] ||
  fail "with CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=2, test.sh used: $(levels)"
# Unset, both use every core, as before.
cores=$(nproc)
run test-default test.sh || { cat "$work/test-default.log" >&2; fail "test.sh failed"; }
[ "$(levels)" = "build $cores ctest $cores " ] ||
  fail "without the variables, test.sh used: $(levels), not $cores jobs"

echo "scripts: run.sh installs $(wc -l <"$work/run.packages") packages and builds ventorium_runtime, test.sh honours the parallel levels"
