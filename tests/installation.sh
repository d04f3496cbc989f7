#!/bin/sh
# `make install` as a user or a package runs it: the build folder installed into a staging
# directory, the files a desktop needs checked with their own validators, and the installed
# program run from a folder outside the build tree (its version, then one step of a scenario
# rendered with the data it carries).
# Usage: installation.sh BUILD_FOLDER
set -eu
CONSTRUCTION=$1

for outil in cmake desktop-file-validate appstreamcli identify; do
    command -v "$outil" >/dev/null 2>&1 || {
        echo "$outil introuvable : lancer scripts/installe-dependances.sh" >&2
        exit 1
    }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
racine=$tmp/racine
DESTDIR=$racine cmake --install "$CONSTRUCTION" --prefix /usr/local > "$tmp/installation.log"

echec=0
manque() { echo "absent de l'installation : $1" >&2; echec=1; }
p=$racine/usr/local
for f in bin/caelora share/applications/org.caelora.Caelora.desktop \
         share/metainfo/org.caelora.Caelora.metainfo.xml \
         share/icons/hicolor/scalable/apps/caelora.svg \
         share/man/fr/man1/caelora.1 share/man/man1/caelora.1 share/doc/caelora/copyright; do
    [ -s "$p/$f" ] || manque "$f"
done
for t in 48 64 128 256; do
    f=$p/share/icons/hicolor/${t}x${t}/apps/caelora.png
    if [ ! -s "$f" ]; then
        manque "icône ${t}x${t}"
    elif [ "$(identify -format '%wx%h' "$f")" != "${t}x${t}" ]; then
        echo "icône ${t}x${t} : $(identify -format '%wx%h' "$f")" >&2
        echec=1
    fi
done
# nothing outside the prefix
hors=$(cd "$racine" && find . -type f ! -path './usr/local/*')
[ -z "$hors" ] || { echo "installé hors du préfixe : $hors" >&2; echec=1; }

desktop-file-validate "$p/share/applications/org.caelora.Caelora.desktop" || echec=1
appstreamcli validate --no-net "$p/share/metainfo/org.caelora.Caelora.metainfo.xml" > "$tmp/as.log" 2>&1 \
    || { cat "$tmp/as.log" >&2; echec=1; }
[ "$echec" -eq 0 ] || exit 1

mkdir "$tmp/travail"
cd "$tmp/travail"
version=$("$p/bin/caelora" --version)
[ "$version" = "caelora 0.1" ] || { echo "--version : « $version »" >&2; exit 1; }

cat > soir.txt <<'FIN'
tdeb = 2024 1 15 17 0 0
tfin = 2024 1 15 18 0 0
accel = 1500
longitude = 2.35
latitude = 48.85
FIN
"$p/bin/caelora" --scenario soir.txt --ciel ciel --pas 0:0 2> rendu.log || {
    cat rendu.log >&2
    exit 1
}
ls ciel > images
[ "$(cat images)" = "img000000.jpg" ] || { echo "images rendues : $(cat images)" >&2; exit 1; }
# the sky at 720x500, not a blank frame: stars and figures drawn on the night
taille=$(identify -format '%wx%h' ciel/img000000.jpg)
[ "$taille" = "720x500" ] || { echo "image de $taille" >&2; exit 1; }
ecart=$(identify -format '%[fx:int(1000*standard_deviation)]' ciel/img000000.jpg)
[ "$ecart" -gt 0 ] || { echo "image uniforme" >&2; exit 1; }
