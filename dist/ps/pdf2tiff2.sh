#!/bin/sh
# Renders current.pdf in this folder into one TIFF per page: current00001.tif, current00002.tif, ...
# Pages are the size a PDF viewer shows (the CropBox), stored in strips of up to 1 MB (one row a
# strip makes files twice the size). current.pdf goes only once every page is
# complete. When Ghostscript fails, the pages it wrote go and current.pdf stays, so that a broken
# document is reported rather than passed off as converted.
#
# The program names the image it wants as three arguments: DEVICE RESOLUTION COMPRESSION, e.g.
#   tiffgray 300 lzw      8-bit grey          tiffg4 300 g4       black and white, by a threshold
#   tiffg3 204x196 g3     fax                 tiffscaled 300 g4   black and white, dithered
# Without arguments it makes 24-bit colour at 300 dpi, LZW, as it always has. Two more arguments,
# FIRST and LAST ("-" for the start and the end), render only those pages; they are still numbered
# from 1. A sixth, THRESHOLD, is the level in percent of white (1-99; "-" or none: 50) that black
# and white pages are held against; a seventh, "antialias", smooths edges of text and graphics.
# An eighth, "password", has Ghostscript read the document's password from standard input, as a
# PostScript hex string: a password never goes into an argument or the environment, where any
# program could read it ("-": none, where a ninth follows). A ninth, "stamp", has Ghostscript run
# stamp.ps, which the program wrote into this folder, before the document (it may read that file
# and no other beside current.pdf): every page is scaled down a little and its production number
# drawn in the band left free.
case "$0" in */*) cd "${0%/*}" || exit 1 ;; esac

device="${1:-tiff24nc}"
resolution="${2:-300}"
compression="${3:-lzw}"
first="${4:-}"
last="${5:-}"
threshold="${6:--}"
antialias="${7:--}"
password="${8:-}"
stamp="${9:-}"
case "$device" in tiff24nc | tiffgray | tiffg3 | tiffg4 | tiffscaled) ;; *) device="" ;; esac
case "$resolution" in "" | *[!0-9x]* | x* | *x | *x*x*) resolution="" ;; esac
case "$compression" in lzw | g3 | g4) ;; *) compression="" ;; esac
case "$first" in "" | -) first="" ;; *[!0-9]*) compression="" ;; *) first="-dFirstPage=$first" ;; esac
case "$last" in "" | -) last="" ;; *[!0-9]*) compression="" ;; *) last="-dLastPage=$last" ;; esac
case "$threshold" in -) threshold=50 ;; [1-9] | [1-9][0-9]) ;; *) compression="" ;; esac
case "$antialias" in -) antialias="" ;; antialias) antialias=yes ;; *) compression="" ;; esac
case "$password" in "" | - | password) ;; *) compression="" ;; esac
case "$stamp" in "" | stamp) ;; *) compression="" ;; esac
if [ -z "$device" ] || [ -z "$resolution" ] || [ -z "$compression" ]; then
    echo "pdf2tiff2.sh: unknown image settings: $*" >&2
    exit 2
fi

# Black and white by a threshold: grey text and fills turn solid black or white instead of a
# pattern of dots (every pixel is held against the same level).
case "$device" in
tiffg3 | tiffg4)
    set -- -c "<< /BeginPage { pop << /HalftoneType 3 /Width 1 /Height 1 /Thresholds 1 string dup 0 $threshold 255 mul 100 div round cvi put >> sethalftone } >> setpagedevice"
    ;;
*) set -- ;;
esac
# Ghostscript's standard input: nothing, or the password, read into PDFPassword for this document
# (from %stdin, spelled as the Windows script must spell it).
exec 3</dev/null
if [ "$password" = password ]; then
    exec 3<&0
    set -- "$@" -c "(_stdin) dup 0 37 put (r) file token { /PDFPassword exch def } if"
fi
# The page stamp: a program of the program's own, installed after the threshold, which it keeps.
if [ "$stamp" = stamp ]; then
    set -- "$@" -c "(stamp.ps) run"
else
    stamp=""
fi

# Ghostscript dies with this script however the script ends: killed outright, the script runs no
# trap, and Ghostscript would go on writing pages into a folder nobody removes until a later start.
if setpriv --pdeathsig KILL -- true >/dev/null 2>&1; then
    gs() { exec setpriv --pdeathsig KILL -- gs "$@"; }
fi

# current.pdf is read as a PDF and nothing else: named as a file to run, whatever does not begin
# with "%PDF-" would be run as PostScript, which can draw pages and write files named as pages.
# While it reads the document Ghostscript is not quiet, so that it says which fonts it substituted
# and what it repaired (the program reads that from its output).
gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r"$resolution" -sDEVICE="$device" -sCompression="$compression" \
   -dMaxStripSize=1000000 ${first:+"$first"} ${last:+"$last"} ${antialias:+-dTextAlphaBits=4 -dGraphicsAlphaBits=4} \
   --permit-file-read=current.pdf ${stamp:+--permit-file-read=stamp.ps} \
   -sOutputFile=current%05d.tif "$@" -c "/QUIET false def (current.pdf) (r) file runpdf" <&3 3<&- &
renderer=$!
# Should this script be ended, Ghostscript ends with it and writes no further page.
trap 'kill -KILL "$renderer" 2>/dev/null; exit 143' HUP INT TERM
wait "$renderer"
status=$?
if [ "$status" -ne 0 ]; then
    rm -f current[0-9][0-9][0-9][0-9][0-9]*.tif
    exit "$status"
fi
# Read, yet not one page came of it (locked, damaged, or no PDF at all): a failure, in
# Ghostscript's own words above, and current.pdf stays.
set -- current[0-9][0-9][0-9][0-9][0-9]*.tif
if [ ! -f "$1" ]; then
    echo "pdf2tiff2.sh: no page was rendered" >&2
    exit 1
fi
rm -f current.pdf
