#!/bin/bash
# The program's conversion run against plain Ghostscript on the same PDFs, as a ratio.
#   bench/conversion/run.sh [BUILD_DIR]     (default: build)
# Cases: 50 one-page PDFs, and one 100-page PDF; A4 pages at 300 dpi, as a user would convert.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
driver="$build/bench/conversion/bench_conversion"
[ -x "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out-program" "$work/out-gs"

# A page with some text and shapes, so rendering and compression do real work.
page_ps() {
    echo "/Helvetica findfont 24 scalefont setfont"
    echo "0 1 40 { /i exch def 0.5 i 80 div add setgray 40 i 18 mul add 60 moveto (Line of text on the page) show } for"
    echo "0.2 0.4 0.8 setrgbcolor 100 400 300 200 rectfill showpage"
}
{ page_ps; } > "$work/one.ps"
{ for _ in $(seq 100); do page_ps; done; } > "$work/hundred.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 -o "$work/one.pdf" "$work/one.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 -o "$work/in/hundred.pdf" "$work/hundred.ps"
mkdir -p "$work/in/fifty"
for i in $(seq -w 50); do cp "$work/one.pdf" "$work/in/fifty/doc$i.pdf"; done

# Plain Ghostscript, with the arguments the rendering script uses, one document after another.
plain_gs() { # OUT PDF...
    local out="$1"; shift
    local start end pdf
    start=$(date +%s.%N)
    for pdf in "$@"; do
        gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sDEVICE=tiff24nc -sCompression=lzw \
           -sOutputFile="$out/$(basename "$pdf" .pdf)-%05d.tif" "$pdf"
    done
    end=$(date +%s.%N)
    awk "BEGIN { print $end - $start }"
}
program() { # OUT PDF...
    "$driver" "$@" | sed -n 's/^seconds: //p'
}

report() { # NAME PROGRAM_SECONDS GS_SECONDS
    printf '%-22s program %8.2f s   gs %8.2f s   ratio %.3f\n' "$1" "$2" "$3" "$(awk "BEGIN { print $2 / $3 }")"
}

run_case() { # NAME PDF...
    local name="$1"; shift
    rm -rf "$work/out-program"/* "$work/out-gs"/*
    # gs, program, program, gs: the better of two runs each, so that neither side gets all the
    # cold caches or all the noise of other work on the machine
    local g1 p1 p2 g2 g p
    g1=$(plain_gs "$work/out-gs" "$@")
    p1=$(program "$work/out-program" "$@")
    p2=$(program "$work/out-program" "$@")
    g2=$(plain_gs "$work/out-gs" "$@")
    g=$(awk "BEGIN { print ($g1 < $g2) ? $g1 : $g2 }")
    p=$(awk "BEGIN { print ($p1 < $p2) ? $p1 : $p2 }")
    [ "$(ls "$work/out-program" | wc -l)" -eq "$(ls "$work/out-gs" | wc -l)" ] || { echo "page counts differ" >&2; exit 1; }
    report "$name" "$p" "$g"
}

run_case "50 one-page PDFs" "$work"/in/fifty/*.pdf
run_case "one 100-page PDF" "$work/in/hundred.pdf"
