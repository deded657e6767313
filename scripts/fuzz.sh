#!/usr/bin/env bash
# Builds the fuzz preset and runs the document reader's fuzz target for a bounded time.
# Usage: scripts/fuzz.sh [seconds]   (default 600)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
bin=build/fuzz/tests/fuzz
work=build/fuzz/corpus
mkdir -p "$work/seeds" "$work/found" "$work/crashes"
UBSAN_OPTIONS="suppressions=tests/fuzz/ubsan.supp" "$bin/document_fuzz_seeds" "$work/seeds"
cp tests/core/model/fixtures/*.json "$work/seeds/"
UBSAN_OPTIONS="suppressions=tests/fuzz/ubsan.supp:print_stacktrace=1" \
    "$bin/document_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict=tests/fuzz/document.dict -artifact_prefix="$work/crashes/" -print_final_stats=1 \
    "$work/found" "$work/seeds"
