#!/usr/bin/env bash
# Installs the Debian packages Tellarin needs to build, run and test.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-serialport-dev qt6-svg-dev
    libgl-dev libegl-dev libxkbcommon-dev
    libxlsxwriter-dev
    python3-openpyxl poppler-utils
    fonts-dejavu-core
    # Metric-compatible stand-ins for Tahoma and Arial, so captions fit the layout.
    fonts-wine fonts-liberation2
    # Validators for the desktop entry and the AppStream metainfo.
    desktop-file-utils appstream
    # The sanitizer build and the fuzz targets (tools/sanitize.sh).
    clang libclang-rt-14-dev
    # The .deb package: dpkg-shlibdeps works out its library dependencies.
    dpkg-dev
    # Pseudo-terminals for the serial tests.
    socat
    # An X server for the start-up benchmark's X11 figures.
    xvfb xauth
    # Publishing to an MQTT broker; the tests and the demo run a broker of
    # their own, read it with the clients and make certificates with openssl.
    libmosquitto-dev mosquitto mosquitto-clients openssl
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq || true
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
