#!/usr/bin/env bash
# Builds Kelulex and starts it in the current directory, where it keeps KELU.VOC.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo/scripts/packages.sh"
bash "$repo/scripts/deps.sh" "${BUILD_PACKAGES[@]}"
cmake -S "$repo" -B "$repo/build-app" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELU_TESTS=OFF -DKELU_BENCH=OFF >/dev/null
cmake --build "$repo/build-app"
exec "$repo/build-app/app/kelu"
