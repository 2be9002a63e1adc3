#!/usr/bin/env bash
# Builds the AVM1 fuzzer with clang's libFuzzer straight from the sources and runs it for $1 seconds
# (default 60) from a seed corpus of assembled scripts. Prints libFuzzer's final statistics.
# New crashes land in build/fuzz/avm1/ as crash-*; keep each one as a file under tests/data/avm1/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
out=$root/build/fuzz/avm1
mkdir -p "$out/corpus"
avm1_sources=$(find "$root/src/movie/avm1" -name '*.cpp')
writer_sources="$root/tools/swfwriter/action_assembler.cpp $root/tools/swfwriter/byte_writer.cpp"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root/src" -I"$root" -I"$root/tests" \
  "$root/tests/fuzz/avm1/avm1_fuzz.cpp" $avm1_sources $writer_sources -o "$out/avm1_fuzz"
if [ ! -f "$out/corpus/values" ]; then
  clang++ -std=c++20 -O1 -I"$root/src" -I"$root" "$root/tests/fuzz/avm1/seeds.cpp" "$root/src/movie/avm1/actions.cpp" $writer_sources -o "$out/seeds"
  "$out/seeds" "$out/corpus"
fi
# Earlier finds replay first: they must pass.
if ls "$root"/tests/data/avm1/* >/dev/null 2>&1; then
  "$out/avm1_fuzz" "$root"/tests/data/avm1/* 2>&1 | tail -2
fi
cd "$out"
"$out/avm1_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 2>&1 | grep -vE "^\s*\"|Uses:|dictionary" | tail -12
