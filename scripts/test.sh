#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every
# test; then the whole suite once more in a build with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer. CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL set how many jobs build and how many tests run
# at once (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
bash "$root/scripts/deps.sh"
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh" "$root/build"
cd "$root/build"
ctest --output-on-failure

# Leaks are reported only where they are ours: tests/lsan.supp names the
# third-party libraries whose own allocations outlive the program.
bash "$root/scripts/build.sh" "$root/build-asan" -DVENTORIUM_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
cd "$root/build-asan"
ctest --output-on-failure
