#!/bin/bash
# How much memory and time the renderer needs per document, across a corpus: the basis of the
# per-document memory limit. Prints peak resident memory and the smallest address-space cap
# (ulimit -v, in MB) under which each document still renders.
#   bench/limits/run.sh [PDF...]   (default: the samples, a text page, a 120-page report,
#                                   a 200-inch poster page, a page of 40 overlaid transparent photos)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

render() { # PDF
    gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r300 -sDEVICE=tiff24nc -sCompression=lzw \
       -sOutputFile="$work/page%05d.tif" "$1" >/dev/null 2>&1
}

if [ "$#" -eq 0 ]; then
    text() { echo "/Helvetica findfont 24 scalefont setfont 0 1 40 { /i exch def 40 i 18 mul 60 add moveto (Line of text on the page) show } for showpage"; }
    text > "$work/text.ps"
    for _ in $(seq 120); do text; done > "$work/report.ps"
    echo "<< /PageSize [14400 14400] >> setpagedevice 0.3 setgray 100 100 14000 14000 rectfill showpage" > "$work/poster.ps"
    {
        echo "<< /PageSize [595 842] >> setpagedevice"
        echo "0 1 39 { /i exch def [/CA 0.3 /ca 0.3 /SET pdfmark"
        echo "  gsave i 12 mul 40 add i 15 mul 40 add translate 400 400 scale"
        echo "  200 200 8 [200 0 0 200 0 0] { 120000 string } false 3 colorimage grestore } for showpage"
    } > "$work/photos.ps"
    for name in text report poster photos; do
        gs -q -dSAFER -dBATCH -dNOPAUSE -dALLOWPSTRANSPARENCY -sDEVICE=pdfwrite -o "$work/$name.pdf" "$work/$name.ps"
    done
    set -- "$root"/dist/Samples/*.pdf "$work/text.pdf" "$work/report.pdf" "$work/poster.pdf" "$work/photos.pdf"
fi

printf '%-28s %10s %12s %12s\n' document seconds "peak RSS MB" "min cap MB"
for pdf in "$@"; do
    stats=$( { /usr/bin/time -f '%e %M' bash -c 'gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r300 -sDEVICE=tiff24nc -sCompression=lzw -sOutputFile="$1/page%05d.tif" "$2" >/dev/null 2>&1' _ "$work" "$pdf"; } 2>&1 | tail -1)
    # the smallest cap, to 16 MB, under which it still renders
    low=16; high=4096
    while [ $((high - low)) -gt 16 ]; do
        mid=$(((low + high) / 2))
        if (ulimit -v $((mid * 1024)); render "$pdf"); then high=$mid; else low=$mid; fi
    done
    printf '%-28s %10s %12d %12d\n' "$(basename "$pdf")" "${stats% *}" "$((${stats#* } / 1024))" "$high"
done
