#!/bin/sh
# Installs the Debian packages Caelora needs to build, run and test, and only those missing.
# Works as root or through sudo; prints what it installs; does nothing when all are present.
# Usage: installe-dependances.sh [fuzz]
set -eu

PAQUETS="build-essential cmake pkg-config qtbase5-dev qtbase5-dev-tools \
libgl1-mesa-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0 libbenchmark-dev \
xvfb xauth x11-utils xdotool imagemagick ffmpeg parallel fonts-dejavu-core locales \
libnova-dev liberfa-dev libjpeg-dev swetest swe-basic-data \
qttranslations5-l10n desktop-file-utils appstream dpkg-dev groff-base"

# With the argument "fuzz": clang and its runtimes (libFuzzer, sanitizers), used only to
# build the fuzz targets of the readers (`make fuzz`).
if [ "${1:-}" = "fuzz" ]; then
    PAQUETS="$PAQUETS clang libclang-rt-dev"
fi

manquants=""
for p in $PAQUETS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        manquants="$manquants $p"
    fi
done

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    SUDO="absent"
fi

if [ -z "$manquants" ]; then
    echo "All build and test packages are installed."
else
    echo "Installing missing packages:$manquants"
    if [ "$SUDO" = "absent" ]; then
        echo "Missing packages:$manquants; run this as root or install sudo." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    # shellcheck disable=SC2086
    $SUDO apt-get install -y $manquants
fi

# The dialogs are also tested under the French locale of our users.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    echo "Generating the fr_FR.UTF-8 locale"
    if [ "$SUDO" = "absent" ]; then
        echo "The fr_FR.UTF-8 locale is missing; run this as root or install sudo." >&2
        exit 1
    fi
    $SUDO sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^fr_FR\.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen
fi
