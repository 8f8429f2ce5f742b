#!/usr/bin/env bash
# Builds the Windows program and its tests (scripts/windows.sh --tests) and runs the tests under
# Wine, in a private X server: the core's tests, the window's, and those of the built kelu.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${WINDOWS_TEST_PACKAGES[@]}"
bash scripts/windows.sh --tests

source scripts/xserver.sh
source scripts/wine-prefix.sh
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true' EXIT
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" --timeout 600 \
    -E FullDriveUnderWine
# On its own, after the others: it stops the Wine server that they share.
ctest --test-dir build-windows --output-on-failure --timeout 600 -R FullDriveUnderWine
