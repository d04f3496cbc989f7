#!/bin/sh
# Installs the Debian packages Caelora needs to build, run and test, and only those missing.
# Works as root or through sudo; prints what it installs; does nothing when all are present.
set -eu

PAQUETS="build-essential cmake pkg-config qtbase5-dev qtbase5-dev-tools \
libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0 libbenchmark-dev \
xvfb xauth x11-utils imagemagick ffmpeg fonts-dejavu-core \
libnova-dev swetest swe-basic-data"

manquants=""
for p in $PAQUETS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        manquants="$manquants $p"
    fi
done

if [ -z "$manquants" ]; then
    echo "All build and test packages are installed."
    exit 0
fi

echo "Installing missing packages:$manquants"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "Missing packages:$manquants; run this as root or install sudo." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y $manquants
