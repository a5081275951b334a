#!/usr/bin/env bash
# Installs the Debian packages that are missing, with apt-get as root,
# otherwise through sudo: with "run", what building and running the program
# need; without, also everything the tests need.
set -euo pipefail

# Building (dpkg-dev: the distribution's hardening flags) and running, on a
# virtual display when there is none.
packages=(
  g++ cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools libqt6sql6-sqlite libqt6svg6 libgl-dev libxcb1-dev
  xvfb xauth x11-utils fonts-dejavu-core
)
if [ "${1:-}" != run ]; then
  packages+=(
    make git openbox openssl libxcb-xtest0-dev libxcb-damage0-dev
    dbus-daemon at-spi2-core python3-pyatspi
    desktop-file-utils appstream file valgrind lintian man-db
    clang libclang-rt-14-dev clang-format
    g++-mingw-w64-x86-64-posix wine64
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
