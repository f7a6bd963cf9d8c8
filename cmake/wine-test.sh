#!/bin/sh
# Runs a Windows test program under Wine, as CTest's emulator for the cross build:
#   wine-test.sh BUILD_FOLDER QT_FOLDER PROGRAM.exe [ARGUMENTS...]
# A private prefix under the build folder, Wine's own messages off; Qt and the compiler's
# runtime DLLs are found through WINEPATH. Wine may drop a console program's output on a pipe,
# so Qt Test writes its result to a file, which is shown; the exit code is the verdict.
set -u
build="$(cd "$1" && pwd)"
qt="$2"
program="$3"
shift 3

gcc_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
export WINEPREFIX="$build/wine/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPATH="Z:$(echo "$qt/bin" | tr / '\\');Z:$(echo "$gcc_runtime" | tr / '\\');Z:\\usr\\x86_64-w64-mingw32\\lib"
export QT_PLUGIN_PATH="Z:$(echo "$qt/plugins" | tr / '\\')"
# The prefix is a copy of one booted once for the build folder; its server is kept up between
# the tests, so each test does not pay for Wine's start.
"$(dirname "$0")/wine-prefix.sh" "$build" "$WINEPREFIX"
wineserver -p 30 </dev/null >/dev/null 2>&1 || true

results="$build/wine/results"
mkdir -p "$results"
name="$(basename "$program" .exe)"
result="$results/$name.txt"
rm -f "$result"
# The result's Windows name is formed here, not asked of winepath: a Wine program run inside $(...)
# that happens to start Wine's session leaves the session's processes holding the substitution's
# pipe, and the test then waits for every other test to end.
case "$name" in
tst_*) wine "$program" "$@" -o "Z:$(echo "$result" | tr / '\\'),txt" </dev/null >/dev/null 2>&1 ;;
*) wine "$program" "$@" ;;
esac
status=$?
[ -f "$result" ] && cat "$result"
exit "$status"
