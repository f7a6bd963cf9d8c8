#!/bin/sh
# Makes the PDFs of the Windows real-page tests, and the pages Linux Ghostscript makes of them
# through the shipped Linux script, which the pages made under Wine must equal:
#   realpages.sh SOURCE_FOLDER OUTPUT_FOLDER
# OUTPUT_FOLDER gets pages.pdf (three pages: colour, a grey ramp, a crop box), one.pdf (one page),
# long.pdf (16 pages), locked.pdf (a user password), damaged.pdf, and a folder per image profile
# with the arguments the script was given and its pages as <document>-001.tif, ...; the stamped
# profile's folder also holds the stamp's program it ran (stamp.ps beside this script: what the
# engine writes for the stamp of tst_windowsgs, which checks that it still is).
set -eu
src="$(cd "$1" && pwd)"
out="$2"
part="$out.part"
rm -rf "$part"
mkdir -p "$part"
cd "$part"

pdf() { # pdf OUTPUT.pdf POSTSCRIPT [pdfwrite options...]
    target="$1" program="$2"
    shift 2
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite "$@" -sOutputFile="$target" "$program"
}

cat >pages.ps <<'EOF'
/label { 0 setgray /Helvetica findfont 18 scalefont setfont 10 40 moveto show } def
<< /PageSize [144 108] >> setpagedevice
0.9 0.3 0.1 setrgbcolor 0 0 144 108 rectfill
0 0 0.6 setrgbcolor 90 10 40 40 rectfill
(Page 1) label showpage
0 1 11 { dup 11 div setgray 12 mul 0 12 108 rectfill } for
(Page 2) label showpage
<< /PageSize [108 144] >> setpagedevice
[ /CropBox [8 8 100 120] /PAGE pdfmark
0.2 0.7 0.4 setrgbcolor 0 0 108 144 rectfill
1 1 0 setrgbcolor 20 60 60 60 rectfill
(Page 3) label showpage
EOF
pdf pages.pdf pages.ps
cat >one.ps <<'EOF'
<< /PageSize [144 72] >> setpagedevice
0.2 0.4 0.8 setrgbcolor 0 0 144 72 rectfill
0 setgray /Helvetica findfont 18 scalefont setfont 10 30 moveto (One) show showpage
EOF
pdf one.pdf one.ps
pdf locked.pdf pages.ps -sOwnerPassword=owner-secret -sUserPassword=user-secret -dEncryptionR=3 -dKeyLength=128

# Pages that differ one from the next, small: 72 points make 300 pixels.
{
    echo '<< /PageSize [72 72] >> setpagedevice'
    echo '1 1 16 { dup 16 div setgray 0 0 72 72 rectfill'
    echo '  0 setgray /Helvetica findfont 20 scalefont setfont 10 26 moveto 3 string cvs show showpage } for'
} >long.ps
pdf long.pdf long.ps

printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n' >damaged.pdf

# The pages of one document through the Linux script: render DOCUMENT PROFILE_FOLDER [ARGUMENTS]
render() {
    document="$1" folder="$2"
    shift 2
    mkdir -p "$folder" work
    cp "$src/dist/ps/pdf2tiff2.sh" work/
    cp "$document.pdf" work/current.pdf
    case " $* " in *" stamp "*) cp "$src/tests/windows/stamp.ps" work/ && cp work/stamp.ps "$folder/" ;; esac
    (cd work && sh ./pdf2tiff2.sh "$@")
    [ ! -e work/current.pdf ] || { echo "Linux Ghostscript did not render $document.pdf $*" >&2; exit 1; }
    page=0
    for tif in work/current*.tif; do
        page=$((page + 1))
        mv "$tif" "$(printf '%s/%s-%03d.tif' "$folder" "$document" "$page")"
    done
    echo "$*" >"$folder/arguments.txt"
    rm -rf work
}
render pages colour
render long colour
render pages greyscale tiffgray 300 lzw
render pages black-and-white tiffg4 300 g4
render pages black-and-white-dithered tiffscaled 300 g4
render pages fax tiffg3 204x196 g3
render pages screen tiff24nc 150 lzw
render pages black-and-white-stamped tiffg4 300 g4 - - - - - stamp
rm -f ./*.ps

cd ..
rm -rf "$out"
mv "$part" "$out"
