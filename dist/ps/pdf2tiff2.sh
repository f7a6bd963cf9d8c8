#!/bin/sh
# Renders current.pdf in this folder into one TIFF per page: current00001.tif, current00002.tif, ...
# The five-digit page number keeps name order and page order the same.
# current.pdf goes only once every page is complete. When Ghostscript fails, the pages it wrote go
# and current.pdf stays, so that a broken document is reported rather than passed off as converted.
cd "$(dirname "$0")" || exit 1

gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sDEVICE=tiff24nc -sCompression=lzw \
   -sOutputFile=current%05d.tif current.pdf
status=$?
if [ "$status" -ne 0 ]; then
    rm -f current[0-9][0-9][0-9][0-9][0-9]*.tif
    exit "$status"
fi
rm -f current.pdf
