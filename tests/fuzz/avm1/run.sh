#!/usr/bin/env bash
# Runs the AVM1 fuzzer for $1 seconds (default 60) from a seed corpus of assembled scripts and prints
# libFuzzer's final statistics. Build first: scripts/fuzz.sh (or cmake --preset fuzz and
# cmake --build --preset fuzz). New crashes land in build/fuzz/avm1/ as crash-*; keep each one as a
# file under tests/data/avm1/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
bin=$root/build/fuzz/bin
out=$root/build/fuzz/avm1
mkdir -p "$out/corpus"
[ -f "$out/corpus/values" ] || "$bin/avm1_seeds" "$out/corpus"
# Earlier finds replay first: they must pass.
if ls "$root"/tests/data/avm1/* >/dev/null 2>&1; then
  "$bin/avm1_fuzz" "$root"/tests/data/avm1/* 2>&1 | tail -2
fi
cd "$out"
"$bin/avm1_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 2>&1 | grep -vE "^\s*\"|Uses:|dictionary" | tail -12
