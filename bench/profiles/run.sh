#!/bin/bash
# File size and time of the first page of three sample documents (a letter, a report page with
# charts, a photo page) in every image profile, through the shipped script, against the colour
# default, Ghostscript's own tiffg4 device (halftoned) and pdftoppm -tiff (if installed).
# Time: best of ROUNDS runs (default 3) of the whole script on a one-page copy.
#   bench/profiles/run.sh
set -eu
here="$(cd "$(dirname "$0")/../.." && pwd)"
rounds="${ROUNDS:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

declare -a names=("colour (default)" "greyscale" "black and white" "black and white, photos" "fax" "screen")
declare -a profiles=("" "tiffgray 300 lzw" "tiffg4 300 g4" "tiffscaled 300 g4" "tiffg3 204x196 g3" "tiff24nc 150 lzw")

best() { # best wall time of "$@", in seconds
    local b=""
    for _ in $(seq "$rounds"); do
        local s e
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        e=$(date +%s.%N)
        b=$(echo "$e - $s" | bc -l | awk -v b="$b" '{ if (b == "" || $1 < b) print $1; else print b }')
    done
    printf '%.2f' "$b"
}

render() { # profile arguments...; renders $work/page.pdf through the script
    rm -rf "$work/run" && mkdir "$work/run"
    cp "$here/dist/ps/pdf2tiff2.sh" "$work/run/" && cp "$work/page.pdf" "$work/run/current.pdf"
    sh "$work/run/pdf2tiff2.sh" "$@"
}

printf '| page | output | size (KB) | vs colour | time (s) |\n|---|---|---|---|---|\n'
for sample in "Sample Letter" "Quarterly Report" "Photo Page"; do
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFirstPage=1 -dLastPage=1 \
       -sOutputFile="$work/page.pdf" "$here/dist/Samples/$sample.pdf"
    colour=0
    for i in "${!profiles[@]}"; do
        # shellcheck disable=SC2086
        t=$(best render ${profiles[$i]})
        # shellcheck disable=SC2086
        render ${profiles[$i]} >/dev/null 2>&1
        size=$(stat -c %s "$work/run/current00001.tif")
        [ "$i" -eq 0 ] && colour=$size
        printf '| %s | %s | %d | %.2f | %s |\n' "$sample" "${names[$i]}" $((size / 1024)) "$(echo "$size / $colour" | bc -l)" "$t"
    done
    t=$(best gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sDEVICE=tiffg4 -sOutputFile="$work/g4.tif" "$work/page.pdf")
    size=$(stat -c %s "$work/g4.tif")
    printf '| %s | gs tiffg4 (halftone) | %d | %.2f | %s |\n' "$sample" $((size / 1024)) "$(echo "$size / $colour" | bc -l)" "$t"
    if command -v pdftoppm >/dev/null; then
        t=$(best pdftoppm -tiff -tiffcompression lzw -r 300 -singlefile "$work/page.pdf" "$work/poppler")
        size=$(stat -c %s "$work/poppler.tif")
        printf '| %s | pdftoppm -tiff (lzw, 300 dpi) | %d | %.2f | %s |\n' "$sample" $((size / 1024)) "$(echo "$size / $colour" | bc -l)" "$t"
    fi
done
