#!/usr/bin/env bash
# The help file's and the web page's old names, HelpFile and WebSiteAddress,
# given with -D to the project at the top level: the value is taken over
# under the new name with a warning, once; a value under the new name wins.
# Configures only, in scratch folders, and reads what the program is built
# with from the generated header and the cache.
# Usage: check_renamed_settings.sh SOURCE_DIR GENERATOR CXX_COMPILER
set -euo pipefail
source_dir=$(cd "$1" && pwd)
generator=$2
compiler=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
default_help="../share/ventorium/help/ventorium.qhc"
default_site="http://ventorium.example/why_monitor.htm"

# configure FOLDER ARGUMENTS...: the log in FOLDER.log.
configure() {
  local folder=$work/$1
  shift
  cmake -S "$source_dir" -B "$folder" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
      -DVENTORIUM_BUILD_TESTS=OFF -DVENTORIUM_BUILD_MANUAL=OFF "$@" >"$folder.log" 2>&1 ||
    { cat "$folder.log"; fail "configure $*"; }
}
# built_with FOLDER CONSTANT: the constant's value in the generated header.
built_with() {
  sed -n "s/^inline constexpr char $2\[\] = R\"(\(.*\))\";\$/\1/p" "$work/$1/generated/shell/BuildConfig.h"
}
# expect FOLDER HELP SITE: what the program is built with and the cache holds.
expect() {
  [ "$(built_with "$1" kHelpFile)" = "$2" ] || fail "$1: help file \"$(built_with "$1" kHelpFile)\", not \"$2\""
  [ "$(built_with "$1" kWebSiteAddress)" = "$3" ] ||
    fail "$1: web page \"$(built_with "$1" kWebSiteAddress)\", not \"$3\""
  grep -qx "VENTORIUM_HELP_FILE:STRING=$2" "$work/$1/CMakeCache.txt" || fail "$1: VENTORIUM_HELP_FILE is not \"$2\""
  grep -qx "VENTORIUM_WEB_SITE_ADDRESS:STRING=$3" "$work/$1/CMakeCache.txt" ||
    fail "$1: VENTORIUM_WEB_SITE_ADDRESS is not \"$3\""
  ! grep -E "^(HelpFile|WebSiteAddress|VENTORIUM_HELPFILE_SEEN):" "$work/$1/CMakeCache.txt" ||
    fail "$1: an old name stays in the cache"
}
# warned FOLDER TEXT: the last configure gave a deprecation warning with
# TEXT in it (CMake breaks a warning's lines).
warned() {
  grep -q "CMake Deprecation Warning" "$work/$1.log" && tr -s ' \n' '  ' <"$work/$1.log" | grep -qF "$2" ||
    { cat "$work/$1.log"; fail "$1: no deprecation warning saying \"$2\""; }
}
not_warned() {
  ! grep -E "Deprecation|HelpFile|WebSiteAddress" "$work/$1.log" || fail "$1: a warning about an old name"
}

# Old names in a new folder: taken over, with a warning naming the new one.
configure old -DHelpFile=/opt/help/old.qhc -DWebSiteAddress=http://old.example/why_monitor.htm
warned old "HelpFile is now called VENTORIUM_HELP_FILE"
warned old "WebSiteAddress is now called VENTORIUM_WEB_SITE_ADDRESS"
expect old /opt/help/old.qhc http://old.example/why_monitor.htm
# Once: the next configure keeps the values and says nothing.
configure old
not_warned old
expect old /opt/help/old.qhc http://old.example/why_monitor.htm
# The new name set: an old one given later is ignored, and said to be.
configure old -DHelpFile=/opt/help/other.qhc
warned old "HelpFile=\"/opt/help/other.qhc\" was ignored"
expect old /opt/help/old.qhc http://old.example/why_monitor.htm
# Both at once: the new name wins.
configure both -DHelpFile=/opt/help/old.qhc -DVENTORIUM_HELP_FILE=/opt/help/new.qhc
warned both "HelpFile=\"/opt/help/old.qhc\" was ignored"
expect both /opt/help/new.qhc "$default_site"

# An empty old value given with -D still means no help.
configure empty -DHelpFile=
expect empty "" "$default_site"
# An empty HelpFile that a folder configured before the manual existed
# holds (typed, nobody chose it) gives way to the manual.
configure before_manual -DHelpFile:STRING=
expect before_manual "$default_help" "$default_site"

# A folder configured before the rename holds the defaults under the old
# names: taken over without a word.
configure before_rename -DHelpFile:STRING="$default_help" -DWebSiteAddress:STRING="$default_site"
not_warned before_rename
expect before_rename "$default_help" "$default_site"

# The new names alone: no warning.
configure new -DVENTORIUM_HELP_FILE=/opt/help/new.qhc -DVENTORIUM_WEB_SITE_ADDRESS=http://new.example/why_monitor.htm
not_warned new
expect new /opt/help/new.qhc http://new.example/why_monitor.htm
echo "old setting names taken over at the top level"
