#!/usr/bin/env bash
# Runs the benchmarks of the optimised native build (make bench). Each prints its own figures, as
# ratios against a baseline measured in the same run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bench/bin
status=0
for bench in kestrova_extract_bench kestrova_movie_bench kestrova_avm1_bench kestrova_render_bench; do
  if [ -x "$bin/$bench" ]; then
    echo "== $bench"
    "$bin/$bench" || status=1
  fi
done
# The window player under Wine: needs the win32 and native trees (make build).
if [ -x "$root/build/win32/bin/bare-window.exe" ] && [ -x "$root/build/native/bin/kestrova-test-movie" ]; then
  echo "== window player (Wine)"
  bash "$root/bench/window/window_bench.sh" || status=1
else
  echo "== window player: skipped (make build first)"
fi
exit $status
