#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; quiet and quick
# when everything is there already.
set -euo pipefail

# libqt6svg6: no code of the program uses Qt Svg; Qt draws the icons of SVG icon themes
# (the file choosers' and the standard icons) through its plugins.
packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6svg6 qt6-multimedia-dev qt6-qpa-plugins
    libqt6sql6-sqlite libsqlite3-dev qt6-translations-l10n
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    libxlsxwriter-dev libzint-dev mdbtools-dev libsodium-dev libsimpleini-dev libbenchmark-dev
    fonts-noto-cjk fonts-arphic-ukai fonts-arphic-bkai00mp fonts-liberation2 unzip qt6-image-formats-plugins
    zbar-tools poppler-utils
    pulseaudio pulseaudio-utils gstreamer1.0-tools
)
if [[ "${1:-}" == "--gui" ]]; then
    packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
