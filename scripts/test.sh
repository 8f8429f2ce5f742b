#!/usr/bin/env bash
# Builds Kelulex and runs every test: formatting, the Windows program kelu.exe and its tests
# under Wine, the tests built with the sanitizers, the fuzz target of the vocabulary file
# (KELU_FUZZ_SECONDS, 60 unless set), a smoke run of the benchmarks, the large-file tests, and
# last the tests of the core and the window (in a real X server).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${TEST_PACKAGES[@]}"

echo "== formatting"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELU_TESTS=ON >/dev/null
cmake --build build

echo "== the Windows program, built and tested under Wine"
bash scripts/windows-test.sh

bash scripts/sanitize.sh
bash scripts/fuzz.sh

echo "== benchmarks, a short smoke run"
bash bench/run.sh --smoke
bash bench/window/run.sh --smoke
bash bench/append/run.sh --smoke

source scripts/xserver.sh

echo "== large and hostile files"
ctest --test-dir build --output-on-failure -L slow

# Last, so that its summary closes the output.
echo "== tests"
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 -LE slow
