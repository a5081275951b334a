#!/usr/bin/env bash
# Builds the Debian package from a finished build, installs it into a
# scratch root with dpkg, checks what it holds, and removes it again.
set -euo pipefail
build=$1
help_probe=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/ventorium_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6webenginewidgets6 libqt6help6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# --- Debian's own checks ---------------------------------------------------
# lintian, the way Debian checks its packages: not one error or warning, and
# every program and library built with the distribution's hardening flags.
# It unpacks what it checks, so it runs as an unprivileged user.
lint_dir=$(mktemp -d)
trap 'rm -rf "$work" "$lint_dir"' EXIT
chmod 755 "$lint_dir"
install -m 644 "$deb" "$lint_dir/"
lintian_cmd=(lintian -I --pedantic --fail-on error,warning "$lint_dir/$(basename "$deb")")
if [ "$(id -u)" -eq 0 ]; then
  lintian_cmd=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$lint_dir" "${lintian_cmd[@]}")
fi
# Exit status 2: it found errors or warnings; 1: it could not check.
lintian_status=0
(cd "$lint_dir" && "${lintian_cmd[@]}") >"$work/lintian.log" 2>&1 || lintian_status=$?
[ "$lintian_status" -ne 1 ] || { cat "$work/lintian.log" >&2; fail "lintian could not check the package"; }
if [ "$lintian_status" -ne 0 ] || grep -Eq '^[EW]: |^[A-Z]: [^ ]+ hardening-' "$work/lintian.log"; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors, warnings or missing hardening"
fi
[ ! -s "$work/lintian.log" ] || { echo "lintian notes:"; cat "$work/lintian.log"; }

# The software centre's data on the unpacked package, with no network.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate-tree --pedantic --no-net "$unpacked" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate-tree"; }
if grep -Eq '^ *[EW]: ' "$work/appstream.log"; then
  cat "$work/appstream.log" >&2
  fail "appstreamcli reports errors or warnings"
fi

# The documents Debian expects: the copyright, a changelog of this version,
# and a manual page of the command that man shows without complaint.
doc=$unpacked/usr/share/doc/ventorium
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "no machine-readable copyright file"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's latest version $changelog_version is not the package's"
man_page=$unpacked/usr/share/man/man1/ventorium.1.gz
[ -e "$man_page" ] || fail "no manual page for ventorium"
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>"$work/man.err") || fail "man cannot show the manual page"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns about the manual page"; }
grep -q "ventorium - query" <<<"$man_text" || fail "the manual page has no NAME line: $man_text"
# man and lintian take a macro left without its text, or a setting the
# build did not fill in, without a word: an empty name under FILES.
man_source=$(gzip -dc "$man_page")
unfilled=$(grep -nE '@[A-Za-z_][A-Za-z0-9_]*@' <<<"$man_source" || true)
[ -z "$unfilled" ] || fail "the manual page holds settings the build did not fill in: $unfilled"
empty=$(grep -nE '^\.(B|I|R|BI|BR|IB|IR|RB|RI|SB|SM|SH|SS)[[:space:]]*$' <<<"$man_source" || true)
[ -z "$empty" ] || fail "the manual page has macros without their text: $empty"
# Every absolute path its FILES section names is in the package.
files_section=$(sed -n '/^FILES/,/^[A-Z]/p' <<<"$man_text")
for path in $(grep -oE '(^|[[:space:]])/[^[:space:]]+' <<<"$files_section"); do
  [ -e "$unpacked$path" ] || fail "the manual page names $path, which the package does not hold"
done
grep -qF /usr/libexec/ventorium/vistas_query.exe <<<"$files_section" ||
  fail "the manual page's FILES do not name the stand-in engine: $files_section"

# Each package named once among the dependencies.
twice=$(tr ',' '\n' <<<"$depends" | sed -E 's/^[[:space:]]*([^[:space:](|]+).*/\1/' | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $twice more than once: $depends"

# The package's README is for its users: what to do after installing, not
# how to build or test the program.
readme=$doc/README.md
[ -f "$readme" ] || fail "no README for the package's users"
workdir=$(sed -n 's/^VENTORIUM_WORKDIR:STRING=//p' "$build/CMakeCache.txt")
for text in "$workdir" /usr/libexec/ventorium/vistas_query.exe "man ventorium" wine64; do
  grep -qF -- "$text" "$readme" || fail "the package's README does not say $text"
done
developer=$(grep -nE 'scripts/|ctest|cmake|cpack|clang-format|CONTRIBUTING|@[A-Za-z_]+@' "$readme" || true)
[ -z "$developer" ] || fail "the package's README is the developers': $developer"
# --- end of Debian's own checks -------------------------------------------

# A scratch root with an empty dpkg database of its own.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
     --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

for f in usr/bin/ventorium usr/libexec/ventorium/vistas_query.exe usr/libexec/ventorium/ventorium-browser \
         usr/lib/ventorium/libventorium_shell.so usr/lib/ventorium/libventorium_browser.so \
         usr/lib/ventorium/libventorium_helpviewer.so usr/lib/ventorium/libventorium_historydb.so \
         usr/share/applications/ventorium.desktop \
         usr/share/icons/hicolor/scalable/apps/ventorium.svg usr/share/doc/ventorium/README.md; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
[ -x "$root/usr/bin/ventorium" ] || fail "the program is not executable"
[ -x "$root/usr/libexec/ventorium/vistas_query.exe" ] || fail "the stand-in engine is not executable"
desktop-file-validate "$root/usr/share/applications/ventorium.desktop" || fail "desktop entry"

# Desktop integration: one main category, the icon at the theme's bitmap
# sizes, and a description the software centres accept.
categories=$(sed -n 's/^Categories=//p' "$root/usr/share/applications/ventorium.desktop")
main=0
for c in ${categories//;/ }; do
  case "$c" in
    AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility)
      main=$((main + 1)) ;;
  esac
done
[ "$main" -eq 1 ] || fail "the desktop entry has $main main categories: $categories"
for side in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${side}x${side}/apps/ventorium.png
  [ -e "$png" ] || fail "no ${side}x${side} icon"
  file -b "$png" | grep -q "^PNG image data, $side x $side," || fail "${side}x${side} icon: $(file -b "$png")"
done
metainfo=$root/usr/share/metainfo/example.ventorium.ventorium.metainfo.xml
[ -e "$metainfo" ] || fail "no AppStream metainfo named after its component id"
grep -q '<launchable type="desktop-id">ventorium.desktop</launchable>' "$metainfo" \
  || fail "the metainfo does not launch the desktop entry"
# What a software centre shows besides the description: the build's home
# page, a screenshot, and the command the package provides.
homepage=$(sed -n 's/^VENTORIUM_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
[ -n "$homepage" ] || fail "the build has no home page setting"
grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "the metainfo lacks the home page $homepage"
grep -Eq '<screenshot type="default">' "$metainfo" && grep -Eq '<image[^>]*>[a-z]+://[^<]+</image>' "$metainfo" \
  || fail "the metainfo has no screenshot"
grep -q '<binary>ventorium</binary>' "$metainfo" || fail "the metainfo does not provide the command ventorium"
dpkg-deb -f "$deb" Homepage | grep -qxF "$homepage" || fail "the package names no Homepage $homepage"
grep -q libqt6svg6 <<<"$depends" || fail "Depends lacks libqt6svg6 (the icon): $depends"

# The program and the browser program find their own libraries through
# their run paths.
for program in usr/bin/ventorium usr/libexec/ventorium/ventorium-browser; do
  if ldd "$root/$program" | grep -q "not found"; then
    ldd "$root/$program" >&2
    fail "unresolved libraries of $program"
  fi
done
# QtWebEngine stays out of the program's start-up.
! ldd "$root/usr/bin/ventorium" | grep -q WebEngine || fail "the program links QtWebEngine directly"
# So does Qt SQL: the history's library is loaded, from the installed
# folder, when a history is first opened (here by the command line, with
# no display and a home of its own).
! ldd "$root/usr/bin/ventorium" | grep -q Qt6Sql || fail "the program links Qt SQL directly"
history_home=$work/history-home
mkdir -p "$history_home"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$history_home" XDG_DATA_HOME="$history_home/data" \
    "$root/usr/bin/ventorium" --run 1 >"$work/history.log" 2>&1 && fail "a press never made was run"
grep -q "no press has been recorded yet" "$work/history.log" ||
  { cat "$work/history.log" >&2; fail "the installed program does not load its history's library"; }

# --- The manual ---------------------------------------------------------
# It is in the package, and the installed program's Help > Contents opens
# it. The program takes no command line, so a probe beside it, linked
# against the installed libraries through its run path, chooses the menu
# command the way the program does: with the Help menu built in and the
# installed libventorium_shell loading the installed help viewer.
help=usr/share/ventorium/help
dpkg-deb -c "$deb" >"$work/contents.txt"
for f in $help/ventorium.qhc $help/ventorium.qch; do
  grep -q " \./$f\$" "$work/contents.txt" || fail "$f is not in the package"
done
if [ -n "$help_probe" ]; then
  cp "$help_probe" "$root/usr/bin/ventorium_help_probe"
  if ldd "$root/usr/bin/ventorium_help_probe" | grep -q "not found"; then
    ldd "$root/usr/bin/ventorium_help_probe" >&2
    fail "the help probe's libraries do not resolve"
  fi
  ldd "$root/usr/bin/ventorium_help_probe" >"$work/probe.ldd"
  grep -Eq "libventorium_shell\.so => $root/usr/(bin/\.\./)?lib/ventorium/libventorium_shell\.so" "$work/probe.ldd" ||
    fail "the help probe does not use the installed libventorium_shell"
  # Every file and folder there, hidden ones included: the search keeps its
  # index in the user's cache, never beside the installed manual.
  installed_help() { (cd "$root/usr/share/ventorium" && find . -type f -print0 | sort -z | xargs -0 md5sum && find . | sort); }
  before=$(installed_help)
  probe_home=$work/probe-home
  mkdir -p "$probe_home/runtime" && chmod 700 "$probe_home/runtime"
  env HOME="$probe_home" XDG_CONFIG_HOME="$probe_home/config" XDG_DATA_HOME="$probe_home/data" \
      XDG_CACHE_HOME="$probe_home/cache" XDG_RUNTIME_DIR="$probe_home/runtime" QT_QPA_PLATFORM=offscreen \
      "$root/usr/bin/ventorium_help_probe" >"$work/probe.log" 2>"$work/probe.err" ||
    { cat "$work/probe.log" "$work/probe.err" >&2; fail "the installed program does not open its manual"; }
  grep -qx "collection: $root/$help/ventorium.qhc" "$work/probe.log" ||
    { cat "$work/probe.log" >&2; fail "the manual opened is not the installed one"; }
  grep -qx "viewer library: $root/usr/lib/ventorium/libventorium_helpviewer.so" "$work/probe.log" ||
    { cat "$work/probe.log" >&2; fail "the help viewer is not the installed one"; }
  [ "$(installed_help)" = "$before" ] || fail "opening or searching the manual changed the installed files"
  grep -q "^search for pollutant: .*The working directory and the engine" "$work/probe.log" ||
    { cat "$work/probe.log" >&2; fail "the installed manual's search does not find pollutant"; }
  [ -n "$(find "$probe_home/cache" -path '*manual-search*' -type f)" ] || fail "the search made no index in the user's cache"
  rm "$root/usr/bin/ventorium_help_probe"
fi
# --- end of the manual ---------------------------------------------------

dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null -r ventorium >/dev/null
left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -type f)
[ -z "$left" ] || fail "files left after removal: $left"

# cmake --install writes only below its prefix.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
while read -r path; do
  case "$path" in "$prefix"/*) ;; *) fail "installed outside the prefix: $path" ;; esac
done <"$build/install_manifest.txt"

echo "package checks passed: $(basename "$deb")"
