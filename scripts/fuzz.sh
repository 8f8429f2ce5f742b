#!/usr/bin/env bash
# Builds the fuzz target of the vocabulary file with clang (in build-fuzz/) and runs it for
# KELU_FUZZ_SECONDS seconds (60 unless set) on every core, starting from the seed corpus in
# fuzz/. Fails on any finding: a broken check, a crash, a sanitizer report, a leak, a hang or
# runaway memory.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${FUZZ_PACKAGES[@]}"
seconds="${KELU_FUZZ_SECONDS:-60}"
workers="$(( $(nproc) < 4 ? $(nproc) : 4 ))"
root="$(pwd)"
out="$root/build-fuzz"

echo "== fuzzing the vocabulary file: ${workers} workers for ${seconds} s"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKELU_FUZZ=ON -DKELU_TESTS=OFF -DKELU_BENCH=OFF >/dev/null
cmake --build build-fuzz --target vocabulary_fuzzer

# New inputs go to build-fuzz/corpus, which a later run on this machine starts from; the
# repository's seed corpus is only read. Each worker logs to build-fuzz/fuzz-N.log.
mkdir -p "$out/corpus" "$out/findings"
rm -f "$out"/fuzz-*.log "$out"/findings/*
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
(cd "$out" && ./fuzz/vocabulary_fuzzer "$out/corpus" "$root/fuzz/corpus" "$root/fuzz/regressions" \
    -jobs="$workers" -workers="$workers" -dict="$root/fuzz/vocabulary.dict" \
    -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$out/findings/" -print_final_stats=1 >/dev/null 2>&1) || status=$?

if [ "$status" -ne 0 ] || compgen -G "$out/findings/*" >/dev/null; then
    for log in "$out"/fuzz-*.log; do
        grep -q -E 'ERROR|Broken|runtime error|SUMMARY' "$log" && tail -n 60 "$log"
    done
    echo "The fuzz target found a fault (exit $status). The input that shows it:" >&2
    ls -1 "$out"/findings/* >&2 || true
    echo "Mend it, then copy that input into fuzz/regressions/ so the tests replay it." >&2
    exit 1
fi
runs=$(grep -h '^stat::number_of_executed_units' "$out"/fuzz-*.log | awk '{n += $2} END {print n}')
echo "fuzzing found nothing in ${runs} runs"
