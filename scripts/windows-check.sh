#!/usr/bin/env bash
# Builds the vocabulary core with the Windows cross compiler and runs its Windows check under
# Wine, in an empty folder. The window needs Qt for Windows, which Debian does not ship, so
# only the core is checked this way.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/windows
mkdir -p "$out"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -static -Ivocabulary \
    vocabulary/*.cpp tests/windows/core_check.cpp -o "$out/core_check.exe"

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$out/core_check.exe" "$work/"
cd "$work"
/usr/lib/wine/wine64 core_check.exe </dev/null 2>&1 | grep -v '^wine: '
