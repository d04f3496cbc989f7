#!/bin/sh
# The README's recipes for rendering a scenario in parts with GNU parallel, run as they are
# written, with the program built here, in two parts and with jobs on this machine only: the
# parts' images are, byte for byte, those of a single run, and each video holds every step.
# Usage: recette_parallele.sh PROGRAM README
set -eu
PROGRAMME=$1
README=$2

for outil in parallel ffmpeg ffprobe awk cmp; do
    command -v "$outil" >/dev/null 2>&1 || {
        echo "$outil introuvable : lancer scripts/installe-dependances.sh" >&2
        exit 1
    }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
ln -s "$PROGRAMME" "$tmp/bin/caelora"
PATH="$tmp/bin:$PATH"
export PATH
cd "$tmp"

# The shell block that follows a marker line of the README.
bloc() {
    awk -v m="$1" 'index($0, m) { vu = 1; next }
                   vu && !dans && /^```sh$/ { dans = 1; next }
                   dans && /^```$/ { exit }
                   dans { print }' "$README"
}
bloc '<!-- recette : rendu par parties -->' > parties.sh
bloc '<!-- recette : vidéos des parties -->' > videos.sh
for f in parties.sh videos.sh; do
    [ -s "$f" ] || { echo "recette $f introuvable dans $README" >&2; exit 1; }
done

# Forty steps of a minute, both views, the satellites drawn, at the starting precision.
cat > nuit.txt <<'FIN'
tdeb = 2024 1 15 17 0 0
tfin = 2024 1 15 17 40 30
accel = 1500
longitude = 2.35
latitude = 48.85
drawSatellites = 1
FIN
SCENARIO=nuit.txt N=40 PARTIE=20
export SCENARIO N PARTIE

# frames of a video, as ffprobe decodes them
images() {
    ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
        -of csv=p=0 "$1"
}

IMAGES=parties sh -eu parties.sh
caelora --scenario nuit.txt --ciel seul/ciel --terre seul/terre 2>/dev/null

echec=0
for vue in ciel terre; do
    ls parties/$vue | grep '^img' > noms-parties
    ls seul/$vue | grep '^img' > noms-seul
    if ! cmp -s noms-parties noms-seul || [ "$(wc -l < noms-seul)" -ne "$N" ]; then
        echo "$vue : pas les mêmes images que le rendu d'un seul tenant" >&2
        echec=1
        continue
    fi
    while read -r f; do
        cmp -s "parties/$vue/$f" "seul/$vue/$f" || {
            echo "$vue/$f diffère du rendu d'un seul tenant" >&2
            echec=1
        }
    done < noms-seul
done
for video in parties/stars.mp4 parties/terre.mp4; do
    n=$(images "$video")
    [ "$n" = "$N" ] || { echo "$video : $n images au lieu de $N" >&2; echec=1; }
done

IMAGES=videos sh -eu videos.sh
n=$(images videos/stars.mp4)
[ "$n" = "$N" ] || { echo "videos/stars.mp4 : $n images au lieu de $N" >&2; echec=1; }
[ "$(grep -c '^file ' videos/parties.txt)" = 2 ] || { echo "videos/parties.txt : pas deux parties" >&2; echec=1; }

[ "$echec" = 0 ] && echo "recettes du README : $N pas en deux parties, identiques au rendu d'un seul tenant"
exit "$echec"
