#!/bin/sh
# Makes a Wine prefix for the cross build's tests without paying for wineboot each time:
#   wine-prefix.sh BUILD_FOLDER [PREFIX]
# A pristine prefix, BUILD_FOLDER/wine/template, is booted once (again when Wine's version
# changes); PREFIX, when given and missing, becomes a copy of it (a few seconds instead of
# wineboot's half minute). Callers that share a build folder serialise on a lock.
set -eu
build="$(cd "$1" && pwd)"
target="${2:-}"
template="$build/wine/template"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$build/wine"
exec 7>"$build/wine/template.lock"
flock 7
version="$(wine --version 2>/dev/null || echo unknown)"
if [ ! -f "$template/system.reg" ] || [ "$(cat "$template/.wine-version" 2>/dev/null)" != "$version" ]; then
    rm -rf "$template" "$template.part"
    # Wine's session processes outlive wineboot: they get neither the lock nor the caller's output.
    WINEPREFIX="$template.part" wineboot -i </dev/null >/dev/null 2>&1 7>&-
    # Every process of the booting prefix gone, so nothing writes into the copy being taken.
    WINEPREFIX="$template.part" wineserver -w 7>&-
    echo "$version" >"$template.part/.wine-version"
    mv "$template.part" "$template"
fi
if [ -n "$target" ] && [ ! -f "$target/system.reg" ]; then
    rm -rf "$target" "$target.part"
    mkdir -p "$(dirname "$target")"
    cp -a "$template" "$target.part"
    mv "$target.part" "$target"
fi
