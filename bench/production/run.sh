#!/bin/bash
# What a production costs over a plain conversion of the same documents to the same pages (black and
# white, Group 4, 300 dpi): its stamp drawn as the pages render, its text read by a second
# Ghostscript per document, its record synced to disk after each document.
# DOCUMENTS copies of each sample (default 10), RENDERERS at once (default 2); best of ROUNDS (default 2).
#   bench/production/run.sh            (after scripts/build)
set -eu
here="$(cd "$(dirname "$0")/../.." && pwd)"
convert="$here/build/bin/quorvane-convert"
documents="${DOCUMENTS:-10}"
renderers="${RENDERERS:-2}"
rounds="${ROUNDS:-2}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/in"
for sample in "$here"/dist/Samples/*.pdf; do
    name="$(basename "$sample" .pdf)"
    for i in $(seq "$documents"); do cp "$sample" "$work/in/$name $i.pdf"; done
done
count=$(find "$work/in" -name '*.pdf' | wc -l)

best() { # best wall time of "$@" (the output folder is made afresh each round), in seconds
    local b=""
    for _ in $(seq "$rounds"); do
        rm -rf "$work/out" && mkdir "$work/out"
        local s e
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        e=$(date +%s.%N)
        b=$(echo "$e - $s" | bc -l | awk -v b="$b" '{ if (b == "" || $1 < b) print $1; else print b }')
    done
    printf '%.2f' "$b"
}

printf '%d documents, %d renderers\n\n| run | time (s) |\n|---|---|\n' "$count" "$renderers"
plain=$(best "$convert" -q -j "$renderers" -p black-and-white -r 300 -o "$work/out" "$work/in")
printf '| plain conversion, black and white 300 dpi | %s |\n' "$plain"
for options in "--no-stamp --no-text" "--no-text" "--stamp-text CONFIDENTIAL"; do
    # shellcheck disable=SC2086
    t=$(best "$convert" -q -j "$renderers" --production "$work/out/p" --prefix ABC $options "$work/in")
    printf '| production %s | %s |\n' "$options" "$t"
done
