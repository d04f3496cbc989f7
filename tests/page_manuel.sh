#!/bin/sh
# The manual page describes every option of `caelora --help` and no other, and groff reads it
# without a warning.
# Usage: page_manuel.sh PROGRAM PAGE
set -eu
PROGRAMME=$1
PAGE=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# options of the help: the lines "  --name ..." and "  -x, --name ..."
"$PROGRAMME" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' | tr ',' '\n' \
    | sed -E 's/^ +//; s/ .*//' | grep -E '^-' | sort -u > "$tmp/aide"
# options of the page: the tags of the .TP paragraphs of the OPTIONS section
awk '/^\.SH/ { dans = ($2 == "OPTIONS") } dans && prec == ".TP" { print } { prec = $0 }' "$PAGE" \
    | sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[a-z][a-z-]*' | sed -E 's/^[ "]//' | sort -u > "$tmp/page"

[ -s "$tmp/aide" ] || { echo "aucune option lue dans --help" >&2; exit 1; }
if ! cmp -s "$tmp/aide" "$tmp/page"; then
    echo "options de --help (<) et de la page (>) :" >&2
    diff "$tmp/aide" "$tmp/page" >&2 || true
    exit 1
fi

avertissements=$(groff -k -man -Tutf8 -ww -z "$PAGE" 2>&1)
[ -z "$avertissements" ] || { echo "$avertissements" >&2; exit 1; }
