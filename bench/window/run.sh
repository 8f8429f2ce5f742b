#!/usr/bin/env bash
# Runs the window's two comparisons in a private Xvfb and prints each ratio with its min, median
# and max over several runs:
#   listing: a search listing 100 000 matches into the window against one listing 10 000, timed
#            inside one process (kelu_listing_bench);
#   start-up: Kelulex from its start to its about message on screen, against a bare Qt Widgets
#            program showing the same message box, timed as whole processes, run in turns.
# Usage: bash bench/window/run.sh [--smoke]
#   --smoke: a run of about a second with small sizes, which only shows that both still work.
# Builds what it runs in build/ (BUILD_DIR), configuring it first when it is not there.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build}"

smoke=false
[ "${1:-}" = "--smoke" ] && smoke=true

if [ ! -f "$build/CMakeCache.txt" ]; then
    source scripts/packages.sh
    bash scripts/deps.sh "${TEST_PACKAGES[@]}"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target kelu_listing_bench kelu_startup_bench peer_startup_bench >/dev/null
bin="$build/bench/window"

source scripts/xserver.sh
# Where Qt would put its runtime files anyway, given so that it does not warn on every start.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

source bench/summary.sh

# The wall-clock time of one run of the program named, in milliseconds; fails when it does.
run_ms() {
    local start=$EPOCHREALTIME
    timeout 60 "$@"
    local end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

echo "== listing in the window"
if $smoke; then
    "$bin/kelu_listing_bench" --rounds 1 --small 200 --large 2000
else
    "$bin/kelu_listing_bench" --rounds 7
fi

echo "== start-up to the about message on screen"
if $smoke; then warmups=0 pairs=1; else warmups=3 pairs=25; fi
kelu_times=() peer_times=() ratios=()
for ((i = 1; i <= warmups + pairs; i++)); do
    kelu=$(run_ms "$bin/kelu_startup_bench")
    peer=$(run_ms "$bin/peer_startup_bench")
    ((i <= warmups)) && continue
    kelu_times+=("$kelu") peer_times+=("$peer")
    ratios+=("$(awk -v a="$kelu" -v b="$peer" 'BEGIN { printf "%.4f\n", a / b }')")
done
echo "Kelulex (ms):     $(printf '%s\n' "${kelu_times[@]}" | summary)"
echo "bare Qt box (ms): $(printf '%s\n' "${peer_times[@]}" | summary)"
echo "start-up ratio (Kelulex / bare Qt box, $pairs pairs): $(printf '%s\n' "${ratios[@]}" | summary)"
