#!/bin/sh
# Runs every libFuzzer target of the readers for a given time.
# Usage: fuzz.sh BUILD_FOLDER SECONDS [extra libFuzzer options...]
# Seeds come from fuzz/corpus/<name>; new inputs go to BUILD_FOLDER/corpus/<name>, findings
# (crash-*, leak-*, timeout-*) to BUILD_FOLDER/findings/<name>. Stops at the first finding.
set -eu
cd "$(dirname "$0")/.."
construction=$1
secondes=$2
shift 2
for cible in "$construction"/fuzz/fuzz_*; do
    [ -x "$cible" ] || continue
    nom=$(basename "$cible" | sed 's/^fuzz_//')
    mkdir -p "$construction/corpus/$nom" "$construction/findings/$nom"
    echo "== $nom: $secondes s"
    # stderr of the readers closed (-close_fd_mask=3); sanitizer reports still printed
    "$cible" -max_total_time="$secondes" -close_fd_mask=3 -dict=fuzz/caelora.dict \
        -max_len=20000 -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$construction/findings/$nom/" "$@" \
        "$construction/corpus/$nom" "fuzz/corpus/$nom"
done
