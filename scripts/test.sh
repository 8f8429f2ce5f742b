#!/usr/bin/env bash
# Builds Kelulex and runs every test: formatting, the core and the window (in a real X server),
# the large-file tests, then the same tests with the sanitizers, and the fuzz target of the
# vocabulary file (KELU_FUZZ_SECONDS, 60 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${TEST_PACKAGES[@]}"

echo "== formatting"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

echo "== tests"
source scripts/xserver.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 -LE slow

echo "== large and hostile files"
ctest --test-dir build --output-on-failure -L slow

bash scripts/sanitize.sh
bash scripts/fuzz.sh
