#!/bin/bash
# Several documents at once: the program with one and with two renderers against plain
# Ghostscript, on A4 pages at 300 dpi. Ratios, each case measured in one run of this script.
#   bench/conversion/parallel.sh [BUILD_DIR]     (default: build)
#   SMALL=200 PAGES=120 ROUNDS=5 to change the sizes
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
driver="$build/bench/conversion/bench_conversion"
[ -x "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }
small=${SMALL:-200}; pages=${PAGES:-120}; rounds=${ROUNDS:-5}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/small" "$work/out"
page_ps() {
    echo "/Helvetica findfont 24 scalefont setfont"
    echo "0 1 40 { /i exch def 0.5 i 80 div add setgray 40 i 18 mul add 60 moveto (Line of text on the page) show } for"
    echo "0.2 0.4 0.8 setrgbcolor 100 400 300 200 rectfill showpage"
}
page_ps > "$work/one.ps"
for _ in $(seq "$pages"); do page_ps; done > "$work/long.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 -o "$work/one.pdf" "$work/one.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 -o "$work/long.pdf" "$work/long.ps"
for i in $(seq -w "$small"); do cp "$work/one.pdf" "$work/small/doc$i.pdf"; done
# A site's edited script is run as it stands, one Ghostscript per document: how the program
# rendered every document before it kept a renderer warm.
mkdir -p "$work/edited/ps"
{ cat "$root/dist/ps/pdf2tiff2.sh"; echo "# edited at this site"; } > "$work/edited/ps/pdf2tiff2.sh"
gsargs=(-q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r300 -sDEVICE=tiff24nc -sCompression=lzw -dMaxStripSize=1000000)

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); awk "BEGIN { print $e - $s }"; }
clean() { rm -rf "$work/out"; mkdir -p "$work/out"; }
gs_loop() { for pdf in "$@"; do gs "${gsargs[@]}" -sOutputFile="$work/out/$(basename "$pdf" .pdf)-%05d.tif" "$pdf"; done; }
gs_halves() { # two gs processes, each fed half of the list on one command line
    local n=$(($# / 2))
    gs "${gsargs[@]}" -sOutputFile="$work/out/a-%05d.tif" "${@:1:$n}" &
    gs "${gsargs[@]}" -sOutputFile="$work/out/b-%05d.tif" "${@:$((n + 1))}" &
    wait
}
program() { clean; "$driver" "$@" | sed -n 's/^seconds: //p'; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk "BEGIN { printf \"%.3f\", $1 / $2 }"; }

# One round of every measurement, interleaved; the median of the rounds per measurement, and the
# median of each round's ratio.
declare -A runs
for round in $(seq "$rounds"); do
    clean; runs[loop]+="$(seconds gs_loop "$work"/small/*.pdf) "
    runs[p1]+="$(program --renderers 1 "$work/out" "$work"/small/*.pdf) "
    runs[p2]+="$(program --renderers 2 "$work/out" "$work"/small/*.pdf) "
    clean; runs[halves]+="$(seconds gs_halves "$work"/small/*.pdf) "
    runs[p1script]+="$(program --renderers 1 --program-folder "$work/edited" "$work/out" "$work"/small/*.pdf) "
    runs[l1]+="$(program --renderers 1 "$work/out" "$work/long.pdf") "
    clean; runs[glong]+="$(seconds gs_loop "$work/long.pdf") "
    runs[l2]+="$(program --renderers 2 "$work/out" "$work/long.pdf") "
    runs[m2]+="$(program --renderers 2 --multipage "$work/out" "$work/long.pdf") "
    clean; runs[gmulti]+="$(seconds gs "${gsargs[@]}" -sDEVICE=tiff24nc -sOutputFile="$work/out/long.tif" "$work/long.pdf") "
    echo "round $round done" >&2
done
values() { echo "${runs[$1]}" | tr ' ' '\n' | grep .; }
m() { values "$1" | median; }
# The median of the rounds' own ratios: the two cases of a pair run next to each other, so a
# machine whose speed drifts between rounds (it does, by 20 % here) does not tilt the ratio.
paired() { paste -d' ' <(values "$1") <(values "$2") | awk '{ print $1 / $2 }' | median | xargs printf '%.3f'; }
row() { printf '%-62s %8s %8s %8s\n' "$1" "$(ratio "$(m "$2")" "$(m "$3")")" "$(paired "$2" "$3")" "$4"; }

printf '%-62s %8s %8s %8s\n' case ratio paired target
row "$small one-page PDFs: program N=2 / two gs each fed half" p2 halves 1.15
row "$small one-page PDFs: program N=2 / program N=1" p2 p1 0.40
row "$small one-page PDFs: program N=2 / N=1 through an edited script" p2 p1script 0.40
row "one $pages-page PDF: program N=2 / plain gs" l2 glong 0.60
row "one $pages-page PDF to one multipage file / plain gs writing it" m2 gmulti 0.70
row "N=1, $small one-page PDFs / plain gs loop" p1 loop 1.05
row "N=1, one $pages-page PDF / plain gs" l1 glong 1.00
echo "medians (s): $(for k in p1 p1script p2 halves loop l1 l2 m2 glong gmulti; do printf '%s=%s ' $k "$(m $k)"; done)"
