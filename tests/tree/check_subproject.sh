#!/usr/bin/env bash
# Builds ALL of a parent project that holds this one through
# add_subdirectory, in a scratch folder, and installs it into a scratch
# prefix: first as the project comes, when the parent gets the program and
# its libraries and nothing else, then with the tools, the manual and the
# install rules asked for. HELP_PROBE (tests/package/help_probe.cpp), when
# given, opens the manual that the second install put in the prefix.
# Usage: check_subproject.sh SOURCE_DIR GENERATOR CXX_COMPILER [HELP_PROBE]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
generator=$2
compiler=$3
help_probe=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The parent has a HelpFile and a WebSiteAddress of its own, and a file of
# its own to install. write_parent CODE: CODE is what the parent's own
# code asks of the subproject.
mkdir "$work/parent"
echo "the parent's own file" >"$work/parent/parent.txt"
write_parent() {
  cat >"$work/parent/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES CXX)
set(HelpFile "parent-help.chm" CACHE STRING "The parent's own help file")
set(WebSiteAddress "http://parent.example/index.htm" CACHE STRING "The parent's own web page")
$1
add_subdirectory("$source_dir" ventorium)
file(WRITE "\${CMAKE_BINARY_DIR}/parent-settings.txt" "\${HelpFile} \${WebSiteAddress}\n")
install(FILES parent.txt DESTINATION share/parent)
CMAKE
}

build=$work/build
sub=$build/ventorium
# No optimisation and no debug information: only what is built counts.
configure() {
  cmake -S "$work/parent" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE= "$@" \
      >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure $*"; }
}
build_all() {
  cmake --build "$build" --parallel 4 >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; fail "build $1"; }
}
# The parent's settings, as its own code and its cache see them.
check_parent_settings() {
  [ "$(cat "$build/parent-settings.txt")" = "parent-help.chm http://parent.example/index.htm" ] ||
    fail "the parent's HelpFile or WebSiteAddress changed: $(cat "$build/parent-settings.txt")"
  grep -qx "HelpFile:STRING=parent-help.chm" "$build/CMakeCache.txt" ||
    fail "the parent's HelpFile changed in the cache: $(grep -A1 "HelpFile" "$build/CMakeCache.txt")"
  grep -B1 -x "HelpFile:STRING=parent-help.chm" "$build/CMakeCache.txt" | grep -qx "//The parent's own help file" ||
    fail "the parent's HelpFile lost its description"
  grep -qx "WebSiteAddress:STRING=http://parent.example/index.htm" "$build/CMakeCache.txt" ||
    fail "the parent's WebSiteAddress changed in the cache"
  ! grep -E "HelpFile|WebSiteAddress" "$work/configure.log" ||
    fail "the configure spoke of the parent's settings as this project's"
}
installed_files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }

# --- As the project comes -------------------------------------------------
write_parent ""
configure
check_parent_settings
build_all "as the project comes"

expected="libventorium_browser.so libventorium_helpviewer.so libventorium_historydb.so libventorium_shell.so ventorium ventorium-browser vistas_query.exe"
built=$(LC_ALL=C ls "$sub/bin" | tr '\n' ' ' | sed 's/ $//')
[ "$built" = "$expected" ] || fail "the parent's ALL built $built, not $expected"
[ -x "$sub/bin/ventorium" ] || fail "the program is not executable"
[ ! -e "$build/bin" ] || fail "the subproject wrote into the parent's bin folder"
tools=$(find "$build" -type f \( -name ventorium_snap -o -name ventorium_screenshots -o -name ventorium_icons \))
[ -z "$tools" ] || fail "tools built without being asked for: $tools"
# Nothing ran at build time: no screenshot, icon or help collection made.
made=$(find "$build" -type f \( -name '*.png' -o -name '*.qhc' -o -name '*.qch' \))
[ -z "$made" ] || fail "made at build time without being asked for: $made"
! grep -E "Rendering the manual|Drawing the PNG|help collection" "$work/build.log" ||
  fail "the build ran what nobody asked for"

# The program carries this project's help file and web page, not the parent's.
grep -rqaF "../share/ventorium/help/ventorium.qhc" "$sub/bin" || fail "the program lacks its own help file"
grep -rqaF "http://ventorium.example/why_monitor.htm" "$sub/bin" || fail "the program lacks its own web page"
! grep -rlaF -e "parent-help.chm" -e "parent.example" "$sub/bin" ||
  fail "the program took the parent's HelpFile or WebSiteAddress"

cmake --install "$build" --prefix "$work/prefix-plain" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "install as the project comes"; }
[ "$(installed_files "$work/prefix-plain")" = "share/parent/parent.txt" ] ||
  fail "installed without being asked for: $(installed_files "$work/prefix-plain" | tr '\n' ' ')"

# --- With the tools, the manual and the install rules asked for -----------
# Both ways a parent asks: in its own code, and with -D when configuring.
write_parent "set(VENTORIUM_BUILD_MANUAL ON)
set(VENTORIUM_INSTALL ON)"
configure -DVENTORIUM_BUILD_TOOLS=ON
check_parent_settings
build_all "with everything asked for"

for tool in ventorium_snap ventorium_screenshots ventorium_icons; do
  [ -x "$sub/bin/$tool" ] || fail "$tool was asked for but not built"
done
shots=$(find "$sub/docs/manual" -name '*.png')
[ -n "$shots" ] || fail "the manual's build made no screenshots"
for shot in $shots; do
  file -b "$shot" | grep -q "^PNG image data" || fail "$shot: $(file -b "$shot")"
done
help=share/ventorium/help
for f in ventorium.qhc ventorium.qch; do
  [ -s "$sub/$help/$f" ] || fail "the manual's $f is not where the program's help file finds it"
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "install with everything asked for"; }
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
for f in bin/ventorium libexec/ventorium/vistas_query.exe libexec/ventorium/ventorium-browser \
         "$libdir"/ventorium/libventorium_shell.so "$libdir"/ventorium/libventorium_browser.so \
         "$libdir"/ventorium/libventorium_helpviewer.so "$libdir"/ventorium/libventorium_historydb.so \
         $help/ventorium.qhc $help/ventorium.qch \
         share/applications/ventorium.desktop share/icons/hicolor/scalable/apps/ventorium.svg \
         share/metainfo/example.ventorium.ventorium.metainfo.xml share/doc/ventorium/README.md share/parent/parent.txt; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for side in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${side}x${side}/apps/ventorium.png
  [ -e "$png" ] || fail "no ${side}x${side} icon installed"
  file -b "$png" | grep -q "^PNG image data, $side x $side," || fail "${side}x${side} icon: $(file -b "$png")"
done
installed_tools=$(find "$prefix" -name 'ventorium_*')
[ -z "$installed_tools" ] || fail "tools installed: $installed_tools"
while read -r path; do
  case "$path" in "$prefix"/*) ;; *) fail "installed outside the prefix: $path" ;; esac
done <"$build/install_manifest.txt"

# The installed program finds its own libraries through its run path.
ldd "$prefix/bin/ventorium" >"$work/ldd.txt"
! grep -q "not found" "$work/ldd.txt" || { cat "$work/ldd.txt" >&2; fail "unresolved libraries"; }
grep -Eq "libventorium_shell\.so => $prefix/(bin/\.\./)?$libdir/ventorium/libventorium_shell\.so" "$work/ldd.txt" ||
  { cat "$work/ldd.txt" >&2; fail "the installed program does not use the installed libventorium_shell"; }

# Help > Contents through the installed libraries opens the installed manual.
if [ -n "$help_probe" ]; then
  cp "$help_probe" "$prefix/bin/ventorium_help_probe"
  probe_home=$work/probe-home
  mkdir -p "$probe_home/runtime" && chmod 700 "$probe_home/runtime"
  env HOME="$probe_home" XDG_CONFIG_HOME="$probe_home/config" XDG_DATA_HOME="$probe_home/data" \
      XDG_CACHE_HOME="$probe_home/cache" XDG_RUNTIME_DIR="$probe_home/runtime" QT_QPA_PLATFORM=offscreen \
      "$prefix/bin/ventorium_help_probe" >"$work/probe.log" 2>"$work/probe.err" ||
    { cat "$work/probe.log" "$work/probe.err" >&2; fail "the installed manual does not open"; }
  grep -qx "collection: $prefix/$help/ventorium.qhc" "$work/probe.log" ||
    { cat "$work/probe.log" >&2; fail "the manual opened is not the installed one"; }
  grep -qx "viewer library: $prefix/$libdir/ventorium/libventorium_helpviewer.so" "$work/probe.log" ||
    { cat "$work/probe.log" >&2; fail "the help viewer is not the installed one"; }
fi
echo "built and installed as a subproject, as it comes and with everything asked for"
