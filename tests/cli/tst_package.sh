#!/bin/sh
# The Debian package: built by CPack from this build, its contents and dependencies checked with
# dpkg-deb, held to Debian's rules by lintian (any error or warning fails), then unpacked into a
# scratch root whose quorvane-convert must run from there alone, renderer script and joiner
# included.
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

dpkg-deb -c "$deb" >"$scratch/listing" || fail "dpkg-deb -c"
awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' "$scratch/listing" >"$scratch/contents"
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
    "./usr/share/man/man1/quorvane-convert.1.gz" \
    "./usr/share/man/man1/quorvane.1.gz" \
    "./usr/share/doc/quorvane/changelog.gz" \
    "./usr/share/doc/quorvane/copyright"; do
    grep -qxF "$entry" "$scratch/contents" || fail "the package lacks $entry"
done
# The renderer script is run by /bin/sh, but ships executable as a script should.
grep -q '^-rwxr-xr-x .* \./usr/lib/quorvane/ps/pdf2tiff2\.sh$' "$scratch/listing" \
    || fail "pdf2tiff2.sh is not executable: $(grep pdf2tiff2.sh "$scratch/listing")"
# Everything under /usr, nothing elsewhere.
grep -v '^\./usr/' "$scratch/contents" | grep -vqx '\./' && fail "files outside /usr: $(grep -v '^\./usr/' "$scratch/contents")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in ghostscript libtiff6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    echo ", $depends," | grep -q ", $package[ ,(]" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"

command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 \
    || fail "lintian: $(grep -v '^running with root privileges' "$scratch/lintian.log")"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
grep -qx 'MimeType=application/pdf;' "$root/usr/share/applications/quorvane.desktop" || fail "no PDF MIME type in the menu entry"
grep -qx 'Exec=quorvane %F' "$root/usr/share/applications/quorvane.desktop" || fail "the menu entry does not pass files"
grep -qx 'Icon=quorvane' "$root/usr/share/applications/quorvane.desktop" || fail "the menu entry names no icon"
gzip -dc "$root/usr/share/man/man1/quorvane-convert.1.gz" | grep -q '^\.TH QUORVANE-CONVERT 1' || fail "no manual page"
gzip -dc "$root/usr/share/man/man1/quorvane-convert.1.gz" | grep -q 'shard' || fail "the manual page lacks the options"
window_page=$(gzip -dc "$root/usr/share/man/man1/quorvane.1.gz") || fail "quorvane.1.gz is no gzip file"
echo "$window_page" | grep -qxF ".TH QUORVANE 1 \"\" \"Quorvane $version\" \"User Commands\"" \
    || fail "the window program's manual page is not that of version $version"
changelog=$(gzip -dc "$root/usr/share/doc/quorvane/changelog.gz") || fail "changelog.gz is no gzip file"
echo "$changelog" | head -n 1 | grep -q "^quorvane ($version) [a-z]*; urgency=" \
    || fail "the changelog does not begin with version $version: $(echo "$changelog" | head -n 1)"
printf '%s\n%s\n' "$window_page" "$changelog" | grep -n '@[A-Za-z_]*@' && fail "a placeholder was left unfilled"
# Compressed without a name or time inside, so that the same text makes the same package.
for gz in "$root/usr/share/man/man1/quorvane.1.gz" "$root/usr/share/man/man1/quorvane-convert.1.gz" \
    "$root/usr/share/doc/quorvane/changelog.gz"; do
    [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')" = "0000000000" ] || fail "$gz carries a name or time"
done
head -n 1 "$root/usr/share/doc/quorvane/copyright" \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'Files: dist/Samples/\*' "$root/usr/share/doc/quorvane/copyright" || fail "the copyright file omits the samples"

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
