#!/bin/bash
# Under Wine, with the cross build: a 120-page PDF through quorvane-convert.exe (one renderer, and
# one per core) against gswin64c.exe alone on the same PDF with the script's settings; 40 one-page
# PDFs through quorvane-convert.exe against gswin64c.exe run once per file, each way both through
# the script once per document and kept warm. Wall time, best of ROUNDS (default 1).
#   scripts/build-windows && bench/windows/run.sh
set -eu
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QUORVANE_WIN_BUILD:-$repo/build-win}"
rounds="${ROUNDS:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT

qt="${QUORVANE_CACHE:-$HOME/.cache/quorvane}/qt6-mingw"
gcc_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPATH="Z:$(echo "$qt/bin" | tr / '\\');Z:$(echo "$gcc_runtime" | tr / '\\');Z:\\usr\\x86_64-w64-mingw32\\lib"
export QT_PLUGIN_PATH="Z:$(echo "$qt/plugins" | tr / '\\')"
wineboot -i >/dev/null 2>&1
wineserver -p 600 || true # kept up between the rounds: its start is no part of a conversion

convert="$build/bin/quorvane-convert.exe"
gs="$build/bin/ps/gswin64c.exe"
[ -f "$convert" ] && [ -f "$gs" ] || { echo "build the Windows program first: scripts/build-windows" >&2; exit 1; }

# The script once per document: a copy of the program whose script was edited at the site, which
# the program runs as it stands and never keeps a Ghostscript warm for.
scripted="$work/scripted"
mkdir -p "$scripted"
cp "$convert" "$scripted/"
[ ! -f "$build/bin/tiffjoin.exe" ] || cp "$build/bin/tiffjoin.exe" "$scripted/"
cp -r "$build/bin/ps" "$scripted/ps"
printf 'rem edited at this site\r\n' >>"$scripted/ps/pdf2tiff2.bat"

# The documents: Letter pages with text and fills, made by Linux Ghostscript.
page_ps() { # count
    printf '%%!PS\n/Helvetica findfont 24 scalefont setfont\n'
    printf '1 1 %d { /n exch def << /PageSize [612 792] >> setpagedevice\n' "$1"
    printf 'n 7 mod 10 div 0.3 add setgray 36 36 540 720 rectfill 0 setgray\n'
    printf '72 700 moveto (Page ) show n 10 string cvs show showpage } for\n'
}
page_ps 120 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$work/long.pdf" -
mkdir -p "$work/many"
page_ps 1 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$work/one.pdf" -
for i in $(seq 1 40); do cp "$work/one.pdf" "$work/many/p$i.pdf"; done

best() { # best wall time of "$@", in seconds
    local b=""
    for _ in $(seq "$rounds"); do
        rm -rf "$work/out" && mkdir "$work/out"
        local s e
        s=$(date +%s.%N)
        "$@" >"$work/last.log" 2>&1 </dev/null
        e=$(date +%s.%N)
        b=$(echo "$e - $s" | bc -l | awk -v b="$b" '{ if (b == "" || $1 < b) print $1; else print b }')
    done
    printf '%.1f' "$b"
}
win() { winepath -w "$1"; }
gs_alone() { # pdf
    wine "$gs" -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r300 -sDEVICE=tiff24nc -sCompression=lzw \
        -dMaxStripSize=1000000 -sOutputFile="$(win "$work/out")\\page%05d.tif" "$(win "$1")"
}
gs_each() {
    for pdf in "$work"/many/*.pdf; do gs_alone "$pdf"; done
}

made() { # expected count: the last round wrote that many pages, or the bench stops
    local n
    n=$(find "$work/out" -name '*.tif' | wc -l)
    [ "$n" -eq "$1" ] || { echo "expected $1 pages, found $n; the last run said:" >&2; tail -20 "$work/last.log" >&2; exit 1; }
}

cores="$(nproc)"
t_gs=$(best gs_alone "$work/long.pdf") && made 120
t_one=$(best wine "$convert" -j 1 -o "$(win "$work/out")" "$(win "$work/long.pdf")") && made 120
t_all=$(best wine "$convert" -j "$cores" -o "$(win "$work/out")" "$(win "$work/long.pdf")") && made 120
t_each=$(best gs_each) && made 1 # each file's page replaces the one before
t_script_one=$(best wine "$scripted/quorvane-convert.exe" -j 1 -o "$(win "$work/out")" "$(win "$work/many")") && made 40
t_warm_one=$(best wine "$convert" -j 1 -o "$(win "$work/out")" "$(win "$work/many")") && made 40
t_script_all=$(best wine "$scripted/quorvane-convert.exe" -j "$cores" -o "$(win "$work/out")" "$(win "$work/many")") && made 40
t_many=$(best wine "$convert" -j "$cores" -o "$(win "$work/out")" "$(win "$work/many")") && made 40

printf '| work | way | time (s) | vs gswin64c.exe alone |\n|---|---|---|---|\n'
printf '| 120 pages | gswin64c.exe alone | %s | 1.00 |\n' "$t_gs"
printf '| 120 pages | quorvane-convert.exe -j 1 | %s | %.2f |\n' "$t_one" "$(echo "$t_one / $t_gs" | bc -l)"
printf '| 120 pages | quorvane-convert.exe -j %d (ranges) | %s | %.2f |\n' "$cores" "$t_all" "$(echo "$t_all / $t_gs" | bc -l)"
printf '| 40 one-page PDFs | gswin64c.exe once per file | %s | 1.00 |\n' "$t_each"
ratio() { printf '%.2f' "$(echo "$1 / $t_each" | bc -l)"; }
printf '| 40 one-page PDFs | quorvane-convert.exe -j 1, the script per document | %s | %s |\n' "$t_script_one" "$(ratio "$t_script_one")"
printf '| 40 one-page PDFs | quorvane-convert.exe -j 1, kept warm | %s | %s |\n' "$t_warm_one" "$(ratio "$t_warm_one")"
printf '| 40 one-page PDFs | quorvane-convert.exe -j %d, the script per document | %s | %s |\n' "$cores" "$t_script_all" "$(ratio "$t_script_all")"
printf '| 40 one-page PDFs | quorvane-convert.exe -j %d, kept warm | %s | %s |\n' "$cores" "$t_many" "$(ratio "$t_many")"
