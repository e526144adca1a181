#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the program.
# Works as root or through sudo; does nothing for packages already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools
  libgl-dev libxkbcommon-dev
  fonts-liberation fontconfig locales xdg-utils
  libbenchmark-dev
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream
  xvfb xauth x11-utils xdotool openbox wmctrl poppler-utils dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
