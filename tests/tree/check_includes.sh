#!/usr/bin/env bash
# Keeps the layers of src/ honest: a folder includes only from the folders
# below it, and no files include each other in a circle. A .h and its .cpp
# count as one, so two files whose code calls each other (a.cpp includes
# b.h, b.cpp includes a.h) make a circle too.
# Usage: check_includes.sh SRC_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
fail=0

# What each folder may include besides itself: the "May include" column of
# docs/ARCHITECTURE.md. Each folder's library links these, directly or
# through a library it links publicly. The browser and the help viewer,
# shared libraries of their own, link the shell but not the static
# widgets library, whose code would be copied into them; the history's
# store, loaded in the same way, compiles the history's and the core's
# declarations and links neither.
declare -A allowed=(
  [query]=""
  [shell]="query"
  [history]="shell query"
  [historydb]="history query"
  [widgets]="shell query"
  [ui/dialogs]="widgets shell query"
  [ui/history]="history shell query"
  [ui/main]="ui/dialogs ui/history history widgets shell query"
  [ui/browser]="shell"
  [ui/helpviewer]="shell"
  [app]="ui/main ui/dialogs ui/history history widgets shell query"
  [engine]="query"
  [tools]="app ui/main ui/dialogs ui/history ui/browser ui/helpviewer history widgets shell query"
)

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

cd "$src"
while IFS= read -r file; do
  from=$(dirname "$file")
  if [ -z "${allowed[$from]+set}" ]; then
    echo "$file: folder $from has no place among the layers" >&2
    fail=1
    continue
  fi
  while IFS= read -r included; do
    case "$included" in */*) ;; *) continue ;; esac # moc files and the like
    to=$(dirname "$included")
    if [ "$to" != "$from" ] && [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "$file includes $included: $from may not include from $to" >&2
      fail=1
    fi
    echo "${file%.*} ${included%.*}" >>"$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sed 's|^\./||' | sort)

# tsort names the files of each circle it finds, one per line, on stderr.
awk '$1 != $2' "$edges" | sort -u >"$edges.sorted"
if ! tsort "$edges.sorted" >/dev/null 2>"$edges.loops"; then
  echo "includes that run in a circle:" >&2
  sed -e 's/^tsort: [^ ]*: input contains a loop:$/circle:/' -e 's/^tsort: /  /' "$edges.loops" >&2
  fail=1
fi
rm -f "$edges.sorted" "$edges.loops"

[ "$fail" -eq 0 ] && echo "includes follow the layers; no circle"
exit "$fail"
