#!/usr/bin/env bash
# Installs every Debian package the program needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-multimedia-dev libqt6sql6-sqlite qt6-svg-dev libqt6svg6
  libqt6opengl6-dev libgl-dev qt6-image-formats-plugins
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-templates
  qml6-module-qtmultimedia qml6-module-qtquick-particles
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libxml2-dev libquazip1-qt6-dev sqlite3
  libxlsxwriter-dev clang libclang-rt-14-dev
  fonts-noto-cjk xvfb xauth
  libxtst-dev libx11-dev
  qt6-translations-l10n
  dpkg-dev lintian appstream desktop-file-utils dex python3-openpyxl
  libqrencode-dev libssl-dev libsqlite3-dev
  libmicrohttpd-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
