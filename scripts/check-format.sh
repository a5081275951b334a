#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the project's
# .clang-format style; with --fix, formats them in place instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
off=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || off+=("$f")
done
if [ ${#off[@]} -gt 0 ]; then
  echo "Not in the project's .clang-format style (bash scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${off[@]}" >&2
  exit 1
fi
echo "format check passed: ${#files[@]} files"
