#!/usr/bin/env bash
# Builds the engine-file fuzz target with clang's libFuzzer (and ASan and
# UBSan) and runs it for a fixed number of inputs from a fixed seed, so a
# run can be repeated. Exits 77 (skipped) where clang or libFuzzer is not
# installed. Usage: run.sh BUILD_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(cd "$here/../../../src" && pwd)
build=$1
runs=${2:-200000}
out=$build/fuzz
mkdir -p "$out"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: no libFuzzer run"
  exit 77
fi
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    | clang++ "${flags[@]}" -x c++ - -o "$out/probe" 2>/dev/null; then
  echo "clang++ has no libFuzzer runtime: no libFuzzer run"
  exit 77
fi

# The core's sources for this system: not its Windows-only files.
core=()
for f in "$src"/query/*.cpp; do
  [[ $f == *_win.cpp ]] || core+=("$f")
done
clang++ "${flags[@]}" -I"$src" -I"$here/../.." "$here/fuzz_engine_files.cpp" \
    "$here/../../support/ParameterCodes.cpp" "${core[@]}" -o "$out/fuzz_engine_files"
rm -rf "$out/corpus" && mkdir -p "$out/corpus"
cd "$out"
./fuzz_engine_files -seed=1 -runs="$runs" -max_len=4096 -timeout=20 -print_final_stats=1 corpus
