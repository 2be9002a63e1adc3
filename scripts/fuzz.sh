#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with the "fuzz" preset (clang, libFuzzer, sanitizers), then
# runs each folder's run.sh for FUZZ_SECONDS each (default 60); each prints libFuzzer's statistics.
# COVERAGE=1 also builds the "fuzz-coverage" preset for the start-up parsers' line coverage.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"${JOBS:-2}" || exit 1
if [ "${COVERAGE:-0}" = 1 ]; then
  cmake --preset fuzz-coverage >/dev/null && cmake --build --preset fuzz-coverage -j"${JOBS:-2}" || exit 1
fi
status=0
for run in tests/fuzz/*/run.sh; do
  echo "== $(basename "$(dirname "$run")")"
  bash "$run" "$seconds" || status=1
done
exit $status
