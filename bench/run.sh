#!/usr/bin/env bash
# Measures Kelulex against its yardsticks, side by side in one run, and prints every ratio with
# its min, median and max over the runs. The machine may be busy: read the medians.
#
#   bash bench/run.sh [--runs N] [--dir FOLDER] [--huge] [--smoke]
#
#   --runs N      pairs of runs for each ratio (default 11)
#   --dir FOLDER  where the generated vocabulary files go (default /tmp/kelu-bench)
#   --huge        also measures peak memory on a 1 GB file (slow to generate)
#   --smoke       a quick run on small files that only shows that everything works (for CI)
#
# Figure 1, the search core: RunSearch over a 100 MB vocabulary file in the page cache, with a
# result box that only counts and a count question that answers OK, against
# `LC_ALL=C grep -c -i -F WORD FILE` (its output to a pipe, as ours), for a rare word (5 entries)
# and a common one (about 1 entry in 100). The ratio is grep's time over ours: our throughput
# relative to grep's, 2 meaning twice as fast. Both counts are checked to agree first. Each path
# is measured: best (AVX2 where the processor has it), sse2 (what a processor without AVX2
# runs), portable (plain C++) and plain (the reader alone, for reference).
# Then the peak memory of the search on a 10 MB and (with --huge) a 1 GB file.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=11
dir=/tmp/kelu-bench
huge=0
smoke=0
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --huge) huge=1; shift ;;
    --smoke) smoke=1; shift ;;
    *) echo "usage: bash bench/run.sh [--runs N] [--dir FOLDER] [--huge] [--smoke]" >&2; exit 2 ;;
    esac
done

readonly rare=xenqua common=zibbet # the words that bench/generate_vocabulary.cpp plants
readonly MB=$((1024 * 1024))
if [ "$smoke" = 1 ]; then
    runs=1
    search_size=$MB
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
else
    search_size=$((100 * MB))
fi

# The same build as the README's test command: RelWithDebInfo, -O2, for any x86-64 processor.
if [ "$smoke" = 0 ]; then
    source scripts/packages.sh
    bash scripts/deps.sh "${TEST_PACKAGES[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target kelu_bench_generate kelu_bench_search >/dev/null
generate=build/bench/kelu_bench_generate
search=build/bench/kelu_bench_search
mkdir -p "$dir"

# Makes the file of the given size, unless the generator made it already: the same seed always
# gives the same file.
vocabulary() {
    local file="$dir/kelu-$1.voc"
    if [ ! -s "$file" ] || [ "$generate" -nt "$file" ]; then
        if [ "$smoke" = 1 ]; then "$generate" "$1" "$file" 2>/dev/null; else "$generate" "$1" "$file" >&2; fi
    fi
    echo "$file"
}

# Wall seconds of one run of a command, its output going through a pipe.
seconds() {
    local start=$EPOCHREALTIME
    "$@" | cat >/dev/null
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# min, median and max of the numbers on standard input, each times scale (default 1).
spread() {
    sort -g | awk -v scale="${1:-1}" '{ v[NR] = $1 * scale } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "min %6.2f  median %6.2f  max %6.2f", v[1], m, v[NR] }'
}

# The median alone, to the nearest whole number.
median() { spread "$@" | awk '{ printf "%.0f", $4 }'; }

# The yardstick: the lines of FILE that hold WORD, letter case ignored, in the C locale.
grep_count() { LC_ALL=C grep -c -i -F "$1" "$2" || true; }

# Figure 1: our search against grep, run in turn (grep, ours, grep, ours...).
figure_1() {
    local file word path ours theirs ratios grep_times our_times
    file=$(vocabulary "$search_size")
    echo "== Figure 1: the search core on $file ($(($(stat -c %s "$file") / MB)) MB), $runs pairs of runs"
    echo "   ratio = grep time / our time (our throughput relative to grep's)"
    [ "$smoke" = 1 ] && echo "   (smoke run: the counts are checked, the times on so small a file mean nothing)"
    cat "$file" >/dev/null # into the page cache
    for word in "$rare" "$common"; do
        theirs=$(grep_count "$word" "$file")
        for path in best sse2 portable plain; do
            ours=$("$search" "$file" "$word" "$path")
            if [ "$ours" != "$theirs" ]; then
                echo "MISMATCH: $path finds $ours entries with \"$word\", grep $theirs lines" >&2
                return 1
            fi
            [ "$smoke" = 1 ] && [ "$path" != best ] && continue
            ratios="" grep_times="" our_times=""
            for _ in $(seq "$runs"); do
                local g o
                g=$(seconds grep_count "$word" "$file")
                o=$(seconds "$search" "$file" "$word" "$path")
                grep_times+="$g"$'\n' our_times+="$o"$'\n'
                ratios+=$(awk -v g="$g" -v o="$o" 'BEGIN { printf "%.4f", g / o }')$'\n'
            done
            printf '   %-7s %-8s %6s matches  ratio %s   (median ms: grep %s, ours %s)\n' \
                "$word" "$path" "$ours" "$(printf '%s' "$ratios" | spread)" \
                "$(printf '%s' "$grep_times" | median 1000)" "$(printf '%s' "$our_times" | median 1000)"
        done
    done
}

# Peak memory of one search, which must not grow with the file.
memory() {
    local sizes=$((10 * MB)) size file kib
    [ "$smoke" = 1 ] && sizes="$MB $((2 * MB))"
    [ "$huge" = 1 ] && sizes+=" $((1024 * MB))"
    echo "== Peak memory of a search for \"$common\" (maximum resident set)"
    for size in $sizes; do
        file=$(vocabulary "$size")
        kib=$(/usr/bin/time -f %M "$search" "$file" "$common" 2>&1 >/dev/null | tail -1)
        printf '   %5d MB file: %6d KiB\n' $((size / MB)) "$kib"
    done
    [ "$huge" = 1 ] || echo "   (the 1 GB file only with --huge)"
}

figure_1
memory
# Figure 2 (listing N matches in the window's result box, 100 000 against 10 000) and figure 3
# (start-up to the about message against an empty Qt window) need the window; they go here.
