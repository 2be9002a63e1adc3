#!/usr/bin/env bash
# Runs every fuzzer under tests/fuzz for FUZZ_SECONDS each (default 60): each folder's run.sh builds its
# target with clang's libFuzzer and sanitizers and prints libFuzzer's statistics.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
status=0
for run in "$root"/tests/fuzz/*/run.sh; do
  echo "== $(basename "$(dirname "$run")")"
  bash "$run" "$seconds" || status=1
done
exit $status
