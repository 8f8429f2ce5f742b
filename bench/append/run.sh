#!/usr/bin/env bash
# What handing the file to stable storage costs an add. kelu_bench_append adds COUNT entries,
# one AppendEntry each, to a seeded vocabulary file and prints how long the adds took; it runs
# as it is (with the flush) and with kelu_bench_no_flush preloaded, which makes fsync do
# nothing (without). The two run in turns, the one to go first alternating, and each pair gives
# the ratio with / without; printed are its min, median and max, and the median time of one add
# either way.
#
#   bash bench/append/run.sh [--runs N] [--count N] [--dir FOLDER] [--smoke]
#
#   --runs N      pairs of runs (default 11)
#   --count N     adds in each run (default 200)
#   --dir FOLDER  where the file is written (default: a new folder in build/, on the disk of
#                 the repository; on a tmpfs the flush costs nothing)
#   --smoke       one short pair, which only shows that both still work
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build}"

runs=11
count=200
dir=""
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --count) count="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --smoke) runs=1 count=5; shift ;;
    *) echo "usage: bash bench/append/run.sh [--runs N] [--count N] [--dir FOLDER] [--smoke]" >&2
        exit 2 ;;
    esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
    source scripts/packages.sh
    bash scripts/deps.sh "${TEST_PACKAGES[@]}"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target kelu_bench_append kelu_bench_no_flush >/dev/null
append="$build/bench/append/kelu_bench_append"
no_flush="$(pwd)/$build/bench/append/libkelu_bench_no_flush.so"

if [ -z "$dir" ]; then
    dir=$(mktemp -d "$(pwd)/$build/append-bench.XXXXXX")
    trap 'rm -rf "$dir"' EXIT
fi

source bench/summary.sh

with_flush() { "$append" "$count" "$dir"; }
without_flush() { LD_PRELOAD="$no_flush" "$append" "$count" "$dir"; }

echo "== What the flush costs an add: $runs pairs of $count adds in $dir ($(df -T "$dir" | awk 'NR == 2 { print $2 }'))"
ratios="" with_times="" without_times=""
for i in $(seq "$runs"); do
    if [ $((i % 2)) = 1 ]; then
        w=$(with_flush)
        o=$(without_flush)
    else
        o=$(without_flush)
        w=$(with_flush)
    fi
    with_times+="$(awk -v t="$w" -v n="$count" 'BEGIN { print t / n }')"$'\n'
    without_times+="$(awk -v t="$o" -v n="$count" 'BEGIN { print t / n }')"$'\n'
    ratios+="$(awk -v w="$w" -v o="$o" 'BEGIN { print w / o }')"$'\n'
done
echo "   ratio with / without the flush: $(printf '%s' "$ratios" | summary 1 %.0f)"
echo "   one add with the flush, ms:     $(printf '%s' "$with_times" | summary 1000 %.2f)"
echo "   one add without, ms:            $(printf '%s' "$without_times" | summary 1000 %.4f)"
