#!/usr/bin/env bash
# Builds Kelulex and runs every test: formatting, the core and the window (in a real X server).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${TEST_PACKAGES[@]}"

echo "== formatting"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELU_TESTS=ON >/dev/null
cmake --build build

echo "== the core on Windows (cross-built, under Wine)"
bash scripts/windows-check.sh

echo "== the window's benchmarks, a short smoke run"
bash bench/window/run.sh --smoke

echo "== tests"
source scripts/xserver.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
