#!/usr/bin/env bash
# Measures Kelulex against its yardsticks, side by side in one run, and prints every ratio with
# its min, median and max over the runs. The machine may be busy: read the medians.
#
#   bash bench/run.sh [--runs N] [--dir FOLDER] [--huge] [--smoke]
#
#   --runs N      rounds of pairs for each ratio (default 21)
#   --dir FOLDER  where the generated vocabulary files go (default /tmp/kelu-bench)
#   --huge        also measures peak memory on a 1 GB file (slow to generate)
#   --smoke       a quick run on small files that only shows that everything works (for CI)
#
# Figure 1, the search core: RunSearch over vocabulary files in the page cache, with a result
# box that only counts and a count question that answers OK, against
# `LC_ALL=C grep -c -i -F TEXT FILE` and `rg -c -i -F --no-mmap TEXT FILE` (their output to a
# pipe, as ours), and against the floor: reading the file in the search's blocks and looking
# through each with memchr (bench/read_floor.cpp). The cases: a rare word (5 entries), a common
# one (1 entry in 100), a word in capitals in a third of the entries, a text of letters that no
# entry holds, each on a 100 MB file of CR LF lines and on its LF copy, then a rare word and the
# absent letters on a file of shorter entries, and a text that agrees with long runs of one letter
# almost to its end (1000 a's and a b, on a 4 MB file whose texts are runs of a's). Each ratio is
# the yardstick's time over ours, taken pair by pair (yardstick, ours, in turn): our throughput
# relative to the yardstick's, 2 meaning twice as fast; floor/ours is how near the search comes to
# the floor (1 = as fast). All counts are checked to agree first, on every path. The best path
# (AVX-512 or AVX2 where the processor has them) is timed everywhere, avx2 and sse2 (what
# processors without AVX-512, or without AVX2, run) on the first file.
# Then the peak memory of the search on a 10 MB and (with --huge) a 1 GB file.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=21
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

# The words that bench/generate_vocabulary.cpp plants, a word in a third of the meanings, in
# capitals, three letters that it leaves out of every text, and the long-run text.
readonly rare=xenqua common=zibbet capitals=EWOK absent=jvp
long_run=$(printf 'a%.0s' $(seq 1000))b
readonly long_run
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
cmake --build build --target kelu_bench_generate kelu_bench_search kelu_bench_floor >/dev/null
generate=build/bench/kelu_bench_generate
search=build/bench/kelu_bench_search
floor=build/bench/kelu_bench_floor
mkdir -p "$dir"

# Makes the file of the given size and generator options (named by NAME), unless the generator
# made it already: the same seed and options always give the same file.
vocabulary() {
    local size="$1" name="$2" file
    shift 2
    file="$dir/kelu-$size-$name.voc"
    if [ ! -s "$file" ] || [ "$generate" -nt "$file" ]; then
        if [ "$smoke" = 1 ]; then "$generate" "$size" "$file" "$@" 2>/dev/null; else "$generate" "$size" "$file" "$@" >&2; fi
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

source bench/summary.sh
# min, median and max in columns, each times scale (default 1).
spread() { summary "${1:-1}" %6.2f; }

# The yardsticks: the lines of FILE that hold TEXT, letter case ignored, in the C locale.
grep_count() { LC_ALL=C grep -c -i -F "$1" "$2" || true; }
rg_count() { rg -c -i -F --no-mmap "$1" "$2" || echo 0; }

# Ratios of one case: LABEL FILE TEXT PATH. Runs grep, ours, ripgrep, ours, the floor, ours in
# turn, RUNS times, and prints each yardstick's time over ours, pair by pair.
measure() {
    local label="$1" file="$2" text="$3" path="$4" ours g r f o1 o2 o3
    local to_grep="" to_rg="" to_floor=""
    ours=$("$search" "$file" "$text" "$path")
    for _ in $(seq "$runs"); do
        g=$(seconds grep_count "$text" "$file")
        o1=$(seconds "$search" "$file" "$text" "$path")
        r=$(seconds rg_count "$text" "$file")
        o2=$(seconds "$search" "$file" "$text" "$path")
        f=$(seconds "$floor" "$file")
        o3=$(seconds "$search" "$file" "$text" "$path")
        to_grep+=$(awk -v a="$g" -v b="$o1" 'BEGIN { printf "%.4f", a / b }')$'\n'
        to_rg+=$(awk -v a="$r" -v b="$o2" 'BEGIN { printf "%.4f", a / b }')$'\n'
        to_floor+=$(awk -v a="$f" -v b="$o3" 'BEGIN { printf "%.4f", a / b }')$'\n'
    done
    printf '   %-22s %-6s %7s  grep/ours %s   rg/ours %s   floor/ours %s\n' "$label" "$path" \
        "$ours" "$(printf '%s' "$to_grep" | spread)" "$(printf '%s' "$to_rg" | spread)" \
        "$(printf '%s' "$to_floor" | spread | awk '{ print $4 }')"
}

# Checks that every path finds as many entries as grep and ripgrep find lines.
check_counts() {
    local file="$1" text="$2" theirs path ours
    theirs=$(grep_count "$text" "$file")
    if [ "$(rg_count "$text" "$file")" != "$theirs" ]; then
        echo "MISMATCH: ripgrep and grep disagree on \"${text:0:20}\" in $file" >&2
        return 1
    fi
    for path in best avx2 sse2 portable plain; do
        ours=$("$search" "$file" "$text" "$path")
        if [ "$ours" != "$theirs" ]; then
            echo "MISMATCH: $path finds $ours entries with \"${text:0:20}\" in $file, grep $theirs lines" >&2
            return 1
        fi
    done
}

# Figure 1: our search against grep, ripgrep and the floor.
figure_1() {
    local crlf lf short short_lf runs_file file text label path
    crlf=$(vocabulary "$search_size" crlf --without "$absent")
    lf=$(vocabulary "$search_size" lf --without "$absent" --lf)
    short=$(vocabulary "$search_size" short --short --without "$absent")
    short_lf=$(vocabulary "$search_size" short-lf --short --without "$absent" --lf)
    runs_file=$(vocabulary $((4 * MB)) runs --runs)
    echo "== Figure 1: the search core, $runs rounds of pairs; files of $((search_size / MB)) MB (4 MB of long runs)"
    echo "   ratio = yardstick's time / our time (our throughput relative to it); floor/ours: median"
    [ "$smoke" = 1 ] && echo "   (smoke run: the counts are checked, the times on so small files mean nothing)"
    cat "$crlf" "$lf" "$short" "$short_lf" "$runs_file" >/dev/null # into the page cache
    local floor_times=""
    for _ in $(seq "$runs"); do floor_times+=$(seconds "$floor" "$crlf")$'\n'; done
    printf '   the floor, reading %s: %s GB/s (median of %s whole runs)\n' "$(basename "$crlf")" \
        "$(printf '%s' "$floor_times" | spread 1000 | awk -v b="$(stat -c %s "$crlf")" '{ printf "%.2f", b / $4 / 1e6 }')" "$runs"
    # label file text paths
    local cases=(
        "rare, CR LF|$crlf|$rare|best avx2 sse2"
        "common, CR LF|$crlf|$common|best avx2 sse2"
        "capitals, CR LF|$crlf|$capitals|best"
        "absent letters, CR LF|$crlf|$absent|best avx2 sse2"
        "rare, LF|$lf|$rare|best"
        "common, LF|$lf|$common|best"
        "capitals, LF|$lf|$capitals|best"
        "absent letters, LF|$lf|$absent|best"
        "short: rare, CR LF|$short|$rare|best"
        "short: absent, CR LF|$short|$absent|best"
        "short: rare, LF|$short_lf|$rare|best"
        "short: absent, LF|$short_lf|$absent|best"
        "1000 a's and a b|$runs_file|$long_run|best"
    )
    local entry paths
    for entry in "${cases[@]}"; do
        IFS='|' read -r label file text paths <<<"$entry"
        check_counts "$file" "$text"
        for path in $paths; do
            [ "$smoke" = 1 ] && [ "$path" != best ] && continue
            measure "$label" "$file" "$text" "$path"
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
        file=$(vocabulary "$size" memory)
        kib=$(/usr/bin/time -f %M "$search" "$file" "$common" 2>&1 >/dev/null | tail -1)
        printf '   %5d MB file: %6d KiB\n' $((size / MB)) "$kib"
    done
    [ "$huge" = 1 ] || echo "   (the 1 GB file only with --huge)"
}

figure_1
memory
# Figure 2 (listing N matches in the window's result box, 100 000 against 10 000) and figure 3
# (start-up to the about message against an empty Qt window) need the window; they go here.
