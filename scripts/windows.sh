#!/usr/bin/env bash
# Builds the Windows program kelu.exe with the MinGW-w64 cross compiler and a static Qt for
# Windows (built once by scripts/windows-qt.sh, cached outside the clone). The result is one
# file, build-windows/dist/kelu.exe, that needs only Windows' own DLLs: copy it to a Windows
# machine and start it in the folder of its KELU.VOC.
#   bash scripts/windows.sh [--tests]
# With --tests the same build also makes the test programs, which run under Wine
# (scripts/windows-test.sh).
set -euo pipefail
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo/scripts/packages.sh"
bash "$repo/scripts/deps.sh" "${WINDOWS_PACKAGES[@]}"
qt="$(bash "$repo/scripts/windows-qt.sh")"

build="$repo/build-windows"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DKELU_WINDOWS_QT="$qt" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-run.sh" \
    -DKELU_TESTS="$tests" -DKELU_BENCH=OFF >/dev/null
cmake --build "$build"
mkdir -p "$build/dist"
x86_64-w64-mingw32-strip -o "$build/dist/kelu.exe" "$build/app/kelu.exe"
echo "Built $build/dist/kelu.exe"
