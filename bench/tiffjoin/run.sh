#!/usr/bin/env bash
# Benchmark of tiffjoin against tiffcp on Ghostscript pages: 120 A4 pages at 300 dpi
# (tiff24nc, LZW). tiffjoin copies the compressed strips as they are; tiffcp -c lzw
# decodes and re-encodes every page. Also shows tiffjoin's peak memory for 30 and 120
# pages, which should not grow with the page count, and the time and memory of a long
# page list (30,000 tiny pages passed with -list0, more than a command line holds).
#
# usage: bench/tiffjoin/run.sh [TIFFJOIN_BINARY]   (default: build/tools/tiffjoin/tiffjoin)
# environment: RUNS (timed runs of each tool, best one counts; default 3),
#              DISTINCT (pages rendered before copying them up to 120; default 6)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BIN=${1:-$ROOT/build/tools/tiffjoin/tiffjoin}
RUNS=${RUNS:-3}
DISTINCT=${DISTINCT:-6}
PAGES=120

[[ $BIN == /* ]] || BIN=$PWD/$BIN
for tool in gs tiffcp tiffinfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (Debian package: time)" >&2; exit 1; }
[[ -x $BIN ]] || { echo "no tiffjoin at $BIN (build it first)" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tiffjoin-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# Text pages with a coloured header, boxes and rules: what scanned-in-reverse office
# documents look like, so LZW compresses them as it would real output.
cat > pages.ps <<PS
%!PS
/words [(quarterly) (revenue) (figures) (the) (of) (and) (customer) (shipment) (invoice)
        (delivery) (region) (north) (total) (balance) (pending) (approved) (2024)] def
/line { % page row -> string
  /r exch def /p exch def
  /s 120 string def /pos 0 def
  0 1 11 { /k exch def
    words p 7 mul r 3 mul add k 5 mul add words length mod get
    dup s exch pos exch putinterval length pos add 1 add /pos exch def
  } for
  s 0 pos getinterval
} def
1 1 $DISTINCT { /n exch def
  << /PageSize [595 842] >> setpagedevice
  0.1 0.2 0.1 n mul add 0.5 setrgbcolor 40 770 515 40 rectfill
  1 setgray /Helvetica-Bold findfont 18 scalefont setfont
  55 784 moveto (Report page ) show n 4 string cvs show
  0 setgray /Times-Roman findfont 10 scalefont setfont
  0 1 54 { /i exch def
    50 750 i 12 mul sub moveto n i line show
  } for
  0.85 0.9 0.95 setrgbcolor 360 80 180 120 rectfill
  0.8 0 0 setrgbcolor 2 setlinewidth 370 90 moveto 420 150 lineto 470 120 lineto 530 190 lineto stroke
  0 setgray 0.5 setlinewidth 50 70 moveto 545 70 lineto stroke
  showpage
} for
PS

echo "rendering $DISTINCT distinct A4 pages at 300 dpi ..."
gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sDEVICE=tiff24nc -sCompression=lzw -sOutputFile=r%03d.tif pages.ps
for ((i = 1; i <= PAGES; i++)); do
    cp "$(printf 'r%03d.tif' $(( (i - 1) % DISTINCT + 1 )))" "$(printf 'p%05d.tif' "$i")"
done
mapfile -t pages < <(ls p0*.tif)
cat "${pages[@]}" > /dev/null # warm the page cache for both tools
echo "pages: ${#pages[@]} files, $(du -ch "${pages[@]}" | tail -1 | cut -f1) in all, $(tiffinfo "${pages[0]}" | grep -m1 'Image Width')"

now() { date +%s.%N; }
best() { # command... -> fastest of RUNS runs, in seconds
    local best="" t0 t1 d
    for ((r = 0; r < RUNS; r++)); do
        t0=$(now); "$@" >/dev/null; t1=$(now)
        d=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
        if [[ -z $best ]] || awk -v d="$d" -v b="$best" 'BEGIN { exit !(d < b) }'; then best=$d; fi
    done
    echo "$best"
}
peak_kb() { # command... -> maximum resident set size in KiB
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}
count_pages() { tiffinfo "$1" 2>/dev/null | grep -c '^TIFF Directory'; }

echo "timing, best of $RUNS runs ..."
t_join=$(best "$BIN" -o joined.tif -out tiff -multi "${pages[@]}")
t_cp=$(best tiffcp -c lzw "${pages[@]}" copied.tif)
[[ $(count_pages joined.tif) == "$PAGES" ]] || { echo "tiffjoin output lacks pages" >&2; exit 1; }
[[ $(count_pages copied.tif) == "$PAGES" ]] || { echo "tiffcp output lacks pages" >&2; exit 1; }

mem30=$(peak_kb "$BIN" -o joined30.tif -out tiff -multi "${pages[@]:0:30}")
mem120=$(peak_kb "$BIN" -o joined120.tif -out tiff -multi "${pages[@]}")
memcp=$(peak_kb tiffcp -c lzw "${pages[@]}" copied2.tif)

echo
printf '%-34s %10s s   (output %s, includes fsync)\n' "tiffjoin, $PAGES pages:" "$t_join" "$(du -h joined.tif | cut -f1)"
printf '%-34s %10s s   (output %s)\n' "tiffcp -c lzw, $PAGES pages:" "$t_cp" "$(du -h copied.tif | cut -f1)"
awk -v a="$t_join" -v b="$t_cp" 'BEGIN { r = a / b; printf "%-34s %10.3f     (target <= 0.2: %s)\n", "ratio tiffjoin / tiffcp:", r, (r <= 0.2 ? "met" : "MISSED") }'
printf '%-34s %10s KiB\n' "tiffjoin peak RSS, 30 pages:" "$mem30" "tiffjoin peak RSS, $PAGES pages:" "$mem120" \
    "tiffcp peak RSS, $PAGES pages:" "$memcp"

if "$BIN" --help | grep -q -- -list0; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=tiffg4 -sOutputFile=tiny.tif -c \
        '<< /PageSize [40 40] >> setpagedevice 0 0 20 20 rectfill showpage'
    for ((i = 0; i < 30000; i++)); do printf 'tiny.tif\0'; done > tiny.lst
    t_long=$(best "$BIN" -o long.tif -list0 tiny.lst)
    [[ $(count_pages long.tif) == 30000 ]] || { echo "tiffjoin long list lacks pages" >&2; exit 1; }
    mem_long=$(peak_kb "$BIN" -o long2.tif -list0 tiny.lst)
    printf '%-34s %10s s\n' "tiffjoin, 30000 tiny pages (list):" "$t_long"
    printf '%-34s %10s KiB\n' "tiffjoin peak RSS, 30000 pages:" "$mem_long"
else
    echo "(this tiffjoin takes no page list: long-list figures skipped)"
fi
