#!/bin/sh
# The Debian package built by CPack from the build folder (into a scratch folder): its control
# data declares the libraries and the drivers the program needs, every file lies under /usr,
# and the program it carries starts.
# Usage: paquet.sh BUILD_FOLDER
set -eu
CONSTRUCTION=$1

for outil in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$outil" >/dev/null 2>&1 || {
        echo "$outil introuvable : lancer scripts/installe-dependances.sh" >&2
        exit 1
    }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack -G DEB --config "$CONSTRUCTION/CPackConfig.cmake" -B "$tmp" > "$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log" >&2
    exit 1
}
deb=$(ls "$tmp"/caelora_*.deb)

echec=0
[ "$(dpkg-deb -f "$deb" Package)" = caelora ] || { echo "nom du paquet" >&2; echec=1; }
depends=$(dpkg-deb -f "$deb" Depends)
# each name as a whole entry of the list, with or without a version
for dep in libc6 libqt5core5a libqt5gui5 libqt5widgets5 libgl1 libgl1-mesa-dri libegl1 \
           libegl-mesa0 libglx-mesa0 libglu1-mesa libnova-0.16-0 qttranslations5-l10n; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$dep" || {
        echo "Depends sans $dep : $depends" >&2
        echec=1
    }
done
dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx ffmpeg || {
    echo "ffmpeg n'est pas recommandé" >&2
    echec=1
}

dpkg-deb -c "$deb" | awk '{ print $6 }' > "$tmp/fichiers"
hors=$(grep -v '^\./usr/' "$tmp/fichiers" | grep -vx '\./' || true)
[ -z "$hors" ] || { echo "hors de /usr : $hors" >&2; echec=1; }
for f in ./usr/bin/caelora ./usr/share/applications/org.caelora.Caelora.desktop \
         ./usr/share/metainfo/org.caelora.Caelora.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/caelora.svg \
         ./usr/share/icons/hicolor/256x256/apps/caelora.png \
         ./usr/share/man/fr/man1/caelora.1 ./usr/share/man/man1/caelora.1; do
    grep -qx "$f" "$tmp/fichiers" || { echo "absent du paquet : $f" >&2; echec=1; }
done
[ "$echec" -eq 0 ] || exit 1

dpkg-deb -x "$deb" "$tmp/racine"
version=$("$tmp/racine/usr/bin/caelora" --version)
[ "$version" = "caelora 0.1" ] || { echo "--version : « $version »" >&2; exit 1; }
