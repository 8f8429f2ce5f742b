#!/usr/bin/env bash
# Builds Kelulex and starts it in the current directory, where it keeps KELU.VOC.
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELU_TESTS=OFF >/dev/null
cmake --build build
cd "$here"
exec "$OLDPWD/build/app/kelu"
