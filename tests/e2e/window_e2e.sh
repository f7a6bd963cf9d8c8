#!/bin/bash
# The real program in a real X server, used as a person would: load the sample files, answer the
# question, choose "Save results in folder of original file", start converting, wait for "Done.",
# and check the TIFF files written. Takes a screenshot of the window on the way. What each box
# says is read through the program's accessibility interface, as a screen reader would read it.
#
#   window_e2e.sh <folder holding quorvane and what ships beside it> <screenshot.png>
#
# Everything happens in a temporary folder: a copy of the program, its own HOME, settings and
# TMPDIR, an X server and a session bus of its own. Exits 77 (skipped) when a tool it needs is
# missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool import tiffinfo gs dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import gi' 2>/dev/null; then
    echo "SKIP: python3-gi is not installed (scripts/setup installs it)"
    exit 77
fi
# A session bus of its own, which ends with the test.
if [ "${QUORVANE_E2E_IN_SESSION:-}" != 1 ]; then
    exec env QUORVANE_E2E_IN_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi

bin=$(cd "$1" && pwd)
shot=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-e2e.XXXXXX")
xvfb_pid=""
app_pid=""
a11y_pid=""
cleanup() {
    set +e
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
    if [ -n "$a11y_pid" ]; then kill "$a11y_pid" 2>/dev/null; wait "$a11y_pid" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "${shot%.png}-failure.png" \
            && echo "screen at the failure: ${shot%.png}-failure.png" >&2
    fi
    [ -f "$work/app.log" ] && { echo "--- program output ---" >&2; cat "$work/app.log" >&2; }
    exit 1
}

# A copy of the program, so that results beside the samples stay in the temporary folder.
program="$work/Quorvane"
mkdir -p "$program" "$work/home" "$work/config" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
cp -R "$bin/." "$program/"

# An X server of its own, on the first free display.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# The accessibility bus, as a desktop session starts it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
a11y_pid=$!
for _ in $(seq 1 100); do
    "$here/a11ynames.py" >/dev/null 2>&1 && break
    sleep 0.1
done

# One start in a hundred opens the home page: a browser that opens nothing, so that a machine
# without one shows no error box in front of the window.
env -u TEMP HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BROWSER=true \
    "$program/quorvane" >"$work/app.log" 2>&1 &
app_pid=$!

main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n1) || true
[ -n "$main" ] || fail "the main window did not show"
echo "main window $main on $DISPLAY"
sleep 1 # until it has drawn itself and takes clicks

# The window's controls, at their designed places (twips / 15) in the window.
click() { # click <x> <y>
    xdotool mousemove --window "$main" "$1" "$2" click 1
}
# Prints the id of a box titled $1 that is not the main window, waiting up to $2 seconds.
wait_for_box() {
    local tries=$(($2 * 10)) id
    for _ in $(seq 1 "$tries"); do
        if [ -n "$(xdotool search --onlyvisible --name '^Application Error$' 2>/dev/null)" ]; then
            fail "the program reported an error"
        fi
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            if [ "$id" != "$main" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}
# Waits up to $2 seconds until the text $1 is shown as a whole line of a box (as the screen
# reader reads it); fails with what is shown instead.
expect_text() {
    local tries=$(($2 * 10)) names=""
    for _ in $(seq 1 "$tries"); do
        names=$("$here/a11ynames.py" 2>/dev/null) || true
        grep -qxF -- "$1" <<<"$names" && return 0
        sleep 0.1
    done
    fail "the box does not say \"$1\"; the program shows: $(tr '\n' '|' <<<"$names")"
}
wait_until_gone() { # wait_until_gone <id>
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}
answer() { # answer <box id> <key>
    xdotool windowfocus --sync "$1"
    sleep 0.2
    xdotool key "$2"
    wait_until_gone "$1" || fail "the box $1 did not close on $2"
}

# "Load Sample/Example Files", then "No" to opening the folder (Escape is the box's No).
click 400 231
question=$(wait_for_box Quorvane 20) || fail "no question after loading the samples"
expect_text "Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?" 10
answer "$question" Escape

# "Save results in folder of original file"
click 32 498
sleep 0.5
import -window "$main" "$work/window.png" || fail "no screenshot"
mkdir -p "$(dirname "$shot")"
cp "$work/window.png" "$shot"
echo "screenshot: $shot"

# "Start Converting", then wait for "Done."
click 268 538
done_box=$(wait_for_box Quorvane 240) || fail "no \"Done.\" within four minutes"
# The first box of the run must be the end: any other (a document that was not converted) fails.
expect_text "Done." 10
answer "$done_box" Return

# Every page of every sample became a TIFF of its own beside it: <name>-001.tif, -002.tif, ...
samples=0
pages_checked=0
for pdf in "$program/Samples/"*.pdf; do
    samples=$((samples + 1))
    base="${pdf%.pdf}"
    pages=$(gs -q -dNODISPLAY -dSAFER --permit-file-read="$program/Samples/" \
        -c "($pdf) (r) file runpdfbegin pdfpagecount = quit")
    [ "$pages" -ge 1 ] || fail "cannot count the pages of $pdf"
    for page in $(seq 1 "$pages"); do
        tif=$(printf '%s-%03d.tif' "$base" "$page")
        [ -f "$tif" ] || fail "missing $tif"
        info=$(tiffinfo "$tif" 2>/dev/null) || fail "tiffinfo cannot read $tif"
        echo "$info" | grep -q "Image Width: [1-9]" || fail "$tif holds no image"
        pages_checked=$((pages_checked + 1))
    done
    extra=$(printf '%s-%03d.tif' "$base" $((pages + 1)))
    [ ! -e "$extra" ] || fail "more pages than the PDF has: $extra"
done
[ "$samples" -ge 3 ] || fail "only $samples sample PDFs"
echo "PASS: $samples samples, $pages_checked pages converted"
exit 0
