#!/usr/bin/env bash
# Builds the fuzz preset and runs the document fuzz targets for a bounded time each, side by
# side (one per core): the reader (any bytes give a document or a clean rejection) and the
# round trip (read, write, read back equal).
# Usage: scripts/fuzz.sh [seconds] [target...]   (default 600, both targets)
# Logs: build/fuzz/corpus/<target>.log; findings: build/fuzz/corpus/crashes/<target>-*
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(document_reader_fuzz document_roundtrip_fuzz)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
bin=build/fuzz/tests/fuzz
work=build/fuzz/corpus
mkdir -p "$work/seeds" "$work/crashes"
UBSAN_OPTIONS="suppressions=tests/fuzz/ubsan.supp" "$bin/document_fuzz_seeds" "$work/seeds"
cp tests/core/model/fixtures/*.json "$work/seeds/"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$work/found_$target"
    UBSAN_OPTIONS="suppressions=tests/fuzz/ubsan.supp:print_stacktrace=1" \
        "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -dict=tests/fuzz/document.dict -artifact_prefix="$work/crashes/$target-" -print_final_stats=1 \
        "$work/found_$target" "$work/seeds" >"$work/$target.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${targets[$i]}: no finding"
    else
        echo "${targets[$i]}: FINDING, see $work/${targets[$i]}.log"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^Done ' "$work/${targets[$i]}.log" || true
done
exit $status
