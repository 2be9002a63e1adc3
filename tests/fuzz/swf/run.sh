#!/usr/bin/env bash
# Runs a movie fuzz target (built by scripts/fuzz.sh, or cmake --preset fuzz and
# cmake --build --preset fuzz).
#   tests/fuzz/swf/run.sh [reader|run] [SECONDS] [libFuzzer options...]
# (for example "-fork=1 -ignore_crashes=1" to go on past a known find); given only SECONDS, as
# scripts/fuzz.sh calls it, it runs both targets for that long each.
# Finds land in build/fuzz/<target>/artifacts; the corpus grows in build/fuzz/<target>/corpus,
# seeded from tests/data/movie. Each crash found should become a file in tests/data/movie/fuzz.
set -euo pipefail
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  bash "$0" reader "$1" && bash "$0" run "$1"
  exit
fi
target=${1:-reader}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
root=$(cd "$(dirname "$0")/../../.." && pwd)
case "$target" in
  reader) binary=$root/build/fuzz/bin/swf_reader_fuzz ;;
  run)    binary=$root/build/fuzz/bin/movie_run_fuzz ;;
  *) echo "usage: $0 [reader|run] [SECONDS]" >&2; exit 2 ;;
esac
out="$root/build/fuzz/$target"
mkdir -p "$out/corpus" "$out/artifacts"
cp -n "$root"/tests/data/movie/*.swf "$out/corpus/" 2>/dev/null || true
if [ -d "$root/tests/data/movie/fuzz" ]; then cp -n "$root"/tests/data/movie/fuzz/* "$out/corpus/" 2>/dev/null || true; fi
cd "$out"
exec "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@" "$out/corpus"
