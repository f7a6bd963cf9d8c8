#!/bin/sh
# The Windows installer end to end: makes it, installs it silently under Wine into a fresh prefix,
# checks what it laid down and registered, runs quorvane-convert.exe, starts the installed program
# under Xvfb, loads the sample files and converts them through the window with the Ghostscript
# installed in ps\ (every page must equal the page Linux Ghostscript makes of the same sample),
# takes a screenshot of its window (build-win/quorvane-windows.png), and uninstalls it again.
#   installer_e2e.sh SOURCE_FOLDER BUILD_FOLDER QT_FOLDER
set -eu
repo="$1"
build="$2"
# The build is current when its tests run: packaged as it is, not built again.
setup="$(QUORVANE_WIN_BUILD="$build" QUORVANE_QT_MINGW="$3" "$repo/scripts/package-windows" --built | tail -n 1)"
[ -f "$setup" ] || { echo "no installer was made" >&2; exit 1; }

work="$build/wine/installer"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
# A fresh prefix of its own: a copy of the build's pristine one.
"$repo/cmake/wine-prefix.sh" "$build" "$WINEPREFIX"
# The window asks for Arial, which Wine lacks: Liberation Sans has the same widths, so labels fit
# as they do on Windows.
fc-list 'Liberation Sans' | grep -q . || { echo "Liberation Sans is missing (fonts-liberation)" >&2; exit 1; }
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
# NSIS takes the folder last, unquoted.
wine "$setup" /S '/D=C:\Quorvane' >/dev/null 2>&1
installed="$WINEPREFIX/drive_c/Quorvane"
for f in quorvane.exe quorvane-convert.exe tiffjoin.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll zlib1.dll libstdc++-6.dll \
    platforms/qwindows.dll ps/pdf2tiff2.bat ps/gswin64c.exe ps/COPYING ps/LICENSE ps/README.txt \
    ps/licenses/ghostscript.copyright "Samples/Sample Letter.pdf" HAND-M.CUR drag.ico Uninstall.exe; do
    [ -f "$installed/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# Every DLL that an installed program or library imports is installed beside the program or is
# Windows' own: one left out stops the program before it shows a window.
system32="$WINEPREFIX/drive_c/windows/system32"
find "$installed" -type f \( -name '*.exe' -o -name '*.dll' \) ! -name 'Uninstall.exe' | while read -r binary; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        # API sets: names the system's loader resolves, no files.
        case "$dll" in [Aa][Pp][Ii]-[Mm][Ss]-* | [Ee][Xx][Tt]-[Mm][Ss]-*) continue ;; esac
        [ -f "$installed/$dll" ] || [ -f "$(dirname "$binary")/$dll" ] || ls "$system32" | grep -qixF "$dll" ||
            { echo "$binary needs $dll, which is not installed" >&2; exit 1; }
    done
done
# Ghostscript's sources, named exactly where it is installed.
grep -q 'ghostscript=10.0.0~dfsg-11+deb12u8' "$installed/ps/README.txt" ||
    { echo "ps/README.txt does not name Ghostscript's source package" >&2; exit 1; }
# Shipped stripped.
for f in quorvane.exe tiffjoin.exe Qt6Core.dll; do
    ! x86_64-w64-mingw32-objdump -h "$installed/$f" | grep -q '\.debug_' || { echo "$f carries debug symbols" >&2; exit 1; }
done
menu="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Quorvane/Quorvane.lnk' | head -n 1)"
[ -n "$menu" ] || { echo "no Start-menu entry" >&2; exit 1; }

# "Open with" for PDF files: read from the registry as Wine saves it once its server has ended.
# In system.reg a key's backslashes are doubled.
wineserver -w
open_command='[Software\\Classes\\Applications\\quorvane.exe\\shell\\open\\command]'
open_with='"Verdaxton.Quorvane.pdf"=""'
grep -qF "$open_command" "$WINEPREFIX/system.reg" || { echo "no \"Open with\" entry for the program" >&2; exit 1; }
grep -A6 -F '[Software\\Classes\\.pdf\\OpenWithProgids]' "$WINEPREFIX/system.reg" | grep -qF "$open_with" ||
    { echo "PDF files do not offer the program under \"Open with\"" >&2; exit 1; }

# The command line: a console program, its output into a file (Wine may drop it on a pipe).
wine 'C:\Quorvane\quorvane-convert.exe' --version >"$work/version.txt" 2>/dev/null ||
    { echo "the installed quorvane-convert.exe did not run" >&2; exit 1; }
grep -q '^quorvane-convert [0-9]' "$work/version.txt" || { echo "quorvane-convert.exe wrote no version" >&2; exit 1; }

display=":$((40 + $$ % 50))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
wine 'C:\Quorvane\quorvane.exe' >/dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 1 90); do
    window="$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 1
done
[ -n "$window" ] || { echo "the installed program showed no window" >&2; exit 1; }
sleep 1 # until it has drawn itself and takes clicks

# The window's controls, at their designed places (twips / 15) in the window.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Prints the id of a box titled Quorvane that is not the window, waiting up to $1 seconds.
wait_for_box() {
    for _ in $(seq 1 $(($1 * 10))); do
        if [ -n "$(xdotool search --onlyvisible --name '^Application Error$' 2>/dev/null)" ]; then
            echo "the program reported an error" >&2
            return 1
        fi
        for id in $(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null); do
            [ "$id" != "$window" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no box within $1 seconds" >&2
    return 1
}
answer() { # answer <box id> <key>
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --window "$1" "$2"
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    echo "the box did not close on $2" >&2
    return 1
}

# "Load Sample/Example Files", then No to opening their folder.
click 400 231
box="$(wait_for_box 30)" || exit 1
answer "$box" Escape || exit 1
# "Save results in folder of original file"
click 32 498
sleep 1 # let it paint
import -window "$window" "$build/quorvane-windows.png"
echo "screenshot: $build/quorvane-windows.png"
# "Start Converting"; the first box after it is the run's end.
click 268 538
box="$(wait_for_box 600)" || exit 1

# Every page of every sample, beside it, equals the page Linux Ghostscript makes of it through
# the Linux script.
samples=0
pages=0
for pdf in "$installed/Samples/"*.pdf; do
    samples=$((samples + 1))
    name="$(basename "$pdf" .pdf)"
    linux="$work/linux/$name"
    mkdir -p "$linux"
    cp "$repo/dist/ps/pdf2tiff2.sh" "$linux/"
    cp "$pdf" "$linux/current.pdf"
    (cd "$linux" && sh ./pdf2tiff2.sh) || { echo "Linux Ghostscript cannot render $name" >&2; exit 1; }
    page=0
    for reference in "$linux"/current*.tif; do
        page=$((page + 1))
        tif="$(printf '%s/%s-%03d.tif' "$installed/Samples" "$name" "$page")"
        [ -f "$tif" ] || { echo "missing $tif" >&2; exit 1; }
        differing="$(compare -metric AE "$tif" "$reference" null: 2>&1)" || true
        [ "$differing" = 0 ] || { echo "$tif: $differing pixels differ from Linux Ghostscript's page" >&2; exit 1; }
        pages=$((pages + 1))
    done
    [ "$page" -ge 1 ] || { echo "Linux Ghostscript made no page of $name" >&2; exit 1; }
    extra="$(printf '%s/%s-%03d.tif' "$installed/Samples" "$name" $((page + 1)))"
    [ ! -e "$extra" ] || { echo "more pages than the PDF has: $extra" >&2; exit 1; }
done
[ "$samples" -ge 3 ] || { echo "only $samples samples installed" >&2; exit 1; }
echo "converted through the window: $samples samples, $pages pages, equal to Linux Ghostscript's"
answer "$box" Return || exit 1
kill "$app" 2>/dev/null || true
app=""
wineserver -k 2>/dev/null || true

# The uninstaller runs a copy of itself and returns at once: wait for the folder to go. What the
# run wrote beside the samples is the user's and stays.
wine 'C:\Quorvane\Uninstall.exe' /S >/dev/null 2>&1
for _ in $(seq 1 60); do
    [ -e "$installed/quorvane.exe" ] || break
    sleep 1
done
[ ! -e "$installed/quorvane.exe" ] || { echo "the uninstaller left the program" >&2; exit 1; }
wineserver -w
if grep -qF -e "$open_command" -e "$open_with" "$WINEPREFIX/system.reg"; then
    echo "the uninstaller left the \"Open with\" entries" >&2
    exit 1
fi
echo "installed, started and uninstalled: $setup"
