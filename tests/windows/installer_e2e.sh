#!/bin/sh
# The Windows installer end to end: makes it, installs it silently under Wine into a fresh prefix,
# checks what it laid down and registered, runs quorvane-convert.exe, starts the installed program
# under Xvfb, takes a screenshot of its window (build-win/quorvane-windows.png), and uninstalls it
# again.
#   installer_e2e.sh SOURCE_FOLDER BUILD_FOLDER
set -eu
repo="$1"
build="$2"
setup="$(QUORVANE_WIN_BUILD="$build" "$repo/scripts/package-windows" | tail -n 1)"
[ -f "$setup" ] || { echo "no installer was made" >&2; exit 1; }

work="$build/wine/installer"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
wineboot -i >/dev/null 2>&1
# NSIS takes the folder last, unquoted.
wine "$setup" /S '/D=C:\Quorvane' >/dev/null 2>&1
installed="$WINEPREFIX/drive_c/Quorvane"
for f in quorvane.exe quorvane-convert.exe tiffjoin.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll zlib1.dll libstdc++-6.dll \
    platforms/qwindows.dll ps/pdf2tiff2.bat "Samples/Sample Letter.pdf" HAND-M.CUR drag.ico Uninstall.exe; do
    [ -f "$installed/$f" ] || { echo "not installed: $f" >&2; exit 1; }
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
sleep 3 # let it paint
import -window "$window" "$build/quorvane-windows.png"
echo "screenshot: $build/quorvane-windows.png"
kill "$app" 2>/dev/null || true
app=""
wineserver -k 2>/dev/null || true

# The uninstaller runs a copy of itself and returns at once: wait for the folder to go.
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
