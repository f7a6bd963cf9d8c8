#!/bin/sh
# The Debian package: built by CPack from this build, its contents and dependencies checked with
# dpkg-deb, then unpacked into a scratch root whose quorvane-convert must run from there alone,
# renderer script and joiner included.
# Arguments: the cpack command, this build's CPackConfig.cmake, the version expected.
set -u
cpack=$1
config=$2
version=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$config" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/package/*.deb 2>/dev/null | head -n 1)
[ -f "$deb" ] || fail "no .deb was made"

dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' >"$scratch/contents"
for entry in \
    "./usr/bin/quorvane -> ../lib/quorvane/quorvane" \
    "./usr/bin/quorvane-convert -> ../lib/quorvane/quorvane-convert" \
    "./usr/lib/quorvane/quorvane" \
    "./usr/lib/quorvane/quorvane-convert" \
    "./usr/lib/quorvane/tiffjoin" \
    "./usr/lib/quorvane/ps/pdf2tiff2.sh" \
    "./usr/lib/quorvane/Samples/Sample Letter.pdf" \
    "./usr/lib/quorvane/HAND-M.CUR" \
    "./usr/share/applications/quorvane.desktop" \
    "./usr/share/icons/hicolor/48x48/apps/quorvane.png" \
    "./usr/share/icons/hicolor/256x256/apps/quorvane.png" \
    "./usr/share/man/man1/quorvane-convert.1.gz"; do
    grep -qxF "$entry" "$scratch/contents" || fail "the package lacks $entry"
done
# Everything under /usr, nothing elsewhere.
grep -v '^\./usr/' "$scratch/contents" | grep -vqx '\./' && fail "files outside /usr: $(grep -v '^\./usr/' "$scratch/contents")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in ghostscript libtiff6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    echo ", $depends," | grep -q ", $package[ ,(]" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
grep -qx 'MimeType=application/pdf;' "$root/usr/share/applications/quorvane.desktop" || fail "no PDF MIME type in the menu entry"
grep -qx 'Exec=quorvane %F' "$root/usr/share/applications/quorvane.desktop" || fail "the menu entry does not pass files"
grep -qx 'Icon=quorvane' "$root/usr/share/applications/quorvane.desktop" || fail "the menu entry names no icon"
gzip -dc "$root/usr/share/man/man1/quorvane-convert.1.gz" | grep -q '^\.TH QUORVANE-CONVERT 1' || fail "no manual page"
gzip -dc "$root/usr/share/man/man1/quorvane-convert.1.gz" | grep -q 'shard' || fail "the manual page lacks the options"

convert="$root/usr/bin/quorvane-convert"
[ "$("$convert" --version)" = "quorvane-convert $version" ] || fail "--version says: $("$convert" --version)"

# One conversion from the unpacked files: two pages joined into one TIFF by the unpacked joiner.
mkdir -p "$scratch/in" "$scratch/out" "$scratch/temp" "$scratch/config"
printf '%s\n' '<< /PageSize [72 72] >> setpagedevice 0.2 setgray 0 0 72 72 rectfill showpage' \
    '0.8 setgray 0 0 72 72 rectfill showpage' >"$scratch/doc.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$scratch/in/doc.pdf" "$scratch/doc.ps" || fail "gs made no PDF"
output=$(TMPDIR="$scratch/temp" XDG_CONFIG_HOME="$scratch/config" "$convert" --multipage --output "$scratch/out" "$scratch/in/doc.pdf")
status=$?
[ "$status" -eq 0 ] || fail "conversion ended with $status: $output"
[ "$output" = "converted  2 pages  $scratch/in/doc.pdf" ] || fail "conversion said: $output"
pages=$(tiffinfo "$scratch/out/doc.tif" 2>/dev/null | grep -c '^TIFF Directory')
[ "$pages" -eq 2 ] || fail "doc.tif holds $pages pages"
echo "PASS"
