#!/bin/sh
# Writes the sample PDFs that ship in dist/Samples from the PostScript programs in scripts/samples.
# The PDFs are committed; run this again only to change them. Needs Ghostscript.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../dist/Samples"
mkdir -p "$out"

make() { # make <program> <pdf name>
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook \
       -sOutputFile="$out/$2" "$here/samples/$1"
}
make letter.ps "Sample Letter.pdf"
make report.ps "Quarterly Report.pdf"
make landscape.ps "Landscape Timetable.pdf"
make photo.ps "Photo Page.pdf"
