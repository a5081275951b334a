#!/usr/bin/env bash
# Keeps docs/ARCHITECTURE.md true of the tree as files move and targets are
# renamed: every path and source file it names exists, every target in its
# layers table is defined, and the table's "May include" column is the
# includes test's own table.
# Usage: check_architecture_page.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
page=$root/docs/ARCHITECTURE.md
fail=0
complain() {
  echo "docs/ARCHITECTURE.md: $*" >&2
  fail=1
}

cd "$root"
[ -f "$page" ] || { echo "no docs/ARCHITECTURE.md in $root" >&2; exit 1; }

# Paths: from the tree's root (src/..., tests/..., docs/..., ...) anywhere
# in the text, or from src/ in backquotes (`shell/Twips.h`). A * in a
# path must match at least one file.
exists() { compgen -G "$1" >/dev/null; }
top='(src|tests|docs|resources|cmake|bench|packaging|scripts)'
layer='(query|shell|history|historydb|widgets|ui|app|engine|tools)'
while IFS= read -r path; do
  path=${path%.}
  exists "$path" || complain "names $path, which is not in the tree"
done < <(grep -oE "(^|[^A-Za-z0-9_./-])$top/[A-Za-z0-9_.*/-]*" "$page" | sed -E 's/^[^a-z]//' | sort -u)
while IFS= read -r path; do
  exists "src/$path" || complain "names $path, which is not in src/"
done < <(grep -oE "\`$layer/[A-Za-z0-9_.*/-]*\`" "$page" | tr -d '`' | sort -u)

# Source files named without their folder (`Identity.h`): somewhere under
# src/; a generated header counts when its .in file is there.
while IFS= read -r name; do
  if [ -z "$(find src -name "$name" -o -name "$name.in" | head -n 1)" ]; then
    complain "names $name, which no folder of src/ holds"
  fi
done < <(grep -oE '`[A-Za-z][A-Za-z0-9_-]*\.(h|cpp|h\.in)`' "$page" | tr -d '`' | sort -u)

# The layers table: | `folder/` | targets | holds | may include |.
table=$(grep -E '^\| `[a-z/]+/` \|' "$page")
[ -n "$table" ] || complain "has no layers table"

# Each target it names is defined by some CMakeLists.txt.
defined=$(cat $(git ls-files '*CMakeLists.txt' 2>/dev/null || find . -name CMakeLists.txt) |
  sed -nE 's/^[[:space:]]*add_(library|executable)\(([A-Za-z0-9_]+).*/\2/p' | sort -u)
while IFS= read -r target; do
  grep -qx "$target" <<<"$defined" || complain "names the target $target, which no CMakeLists.txt defines"
done < <(awk -F' [|] ' '{print $2}' <<<"$table" | { grep -oE '`(ventorium|vistas_query)[A-Za-z0-9_]*`' || true; } |
  tr -d '`' | sort -u)

# Its "May include" column against the includes test's table.
eval "$(sed -n '/^declare -A allowed=(/,/^)/p' tests/tree/check_includes.sh)"
declare -A listed=()
while IFS= read -r row; do
  folder=$(sed -E 's/^\| `([a-z/]+)\/` \|.*/\1/' <<<"$row")
  may=$(awk -F' [|] ' '{print $NF}' <<<"$row" | { grep -oE '`[a-z/]+`' || true; } | tr -d '`' | sort | xargs)
  listed[$folder]=1
  if [ -z "${allowed[$folder]+set}" ]; then
    complain "lists $folder, which the includes test does not know"
    continue
  fi
  want=$(tr ' ' '\n' <<<"${allowed[$folder]}" | sed '/^$/d' | sort | xargs)
  [ "$may" = "$want" ] || complain "says $folder may include \"$may\"; the includes test allows \"$want\""
done <<<"$table"
for folder in "${!allowed[@]}"; do
  [ -n "${listed[$folder]+set}" ] || complain "has no row for $folder, which the includes test knows"
done

[ "$fail" -eq 0 ] && echo "docs/ARCHITECTURE.md names only what is there; its layers are the includes test's"
exit "$fail"
