#!/usr/bin/env bash
# Runs the package fuzzer for $1 seconds (default 60) from a seed corpus of packages written by the
# package writer and prints libFuzzer's final statistics. Build first: scripts/fuzz.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
bin=$root/build/fuzz/bin
out=$root/build/fuzz/package
mkdir -p "$out/corpus"
[ -f "$out/corpus/seed1" ] || "$bin/package_seeds" "$out/corpus"
cd "$out"
"$bin/package_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 2>&1 | tail -25
