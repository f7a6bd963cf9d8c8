#!/bin/sh
# Renders current.pdf in this folder into one TIFF per page: current00001.tif, current00002.tif, ...
# Pages are the size a PDF viewer shows (the CropBox), stored in strips of up to 1 MB (one row a
# strip makes files twice the size). current.pdf goes only once every page is
# complete. When Ghostscript fails, the pages it wrote go and current.pdf stays, so that a broken
# document is reported rather than passed off as converted.
case "$0" in */*) cd "${0%/*}" || exit 1 ;; esac

gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r300 -sDEVICE=tiff24nc -sCompression=lzw -dMaxStripSize=1000000 \
   -sOutputFile=current%05d.tif current.pdf &
renderer=$!
# Should this script be ended, Ghostscript ends with it and writes no further page.
trap 'kill -KILL "$renderer" 2>/dev/null; exit 143' HUP INT TERM
wait "$renderer"
status=$?
if [ "$status" -ne 0 ]; then
    rm -f current[0-9][0-9][0-9][0-9][0-9]*.tif
    exit "$status"
fi
rm -f current.pdf
