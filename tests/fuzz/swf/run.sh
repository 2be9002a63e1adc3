#!/usr/bin/env bash
# Builds a movie fuzz target with clang's libFuzzer from the sources and runs it.
#   tests/fuzz/swf/run.sh [reader|run] [SECONDS] [libFuzzer options...]
# (for example "-fork=1 -ignore_crashes=1" to go on past a known find)
# Finds land in build/fuzz/<target>/artifacts; the corpus grows in build/fuzz/<target>/corpus,
# seeded from tests/data/movie. Each crash found should become a file in tests/data/movie/fuzz.
set -euo pipefail
target=${1:-reader}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
root=$(cd "$(dirname "$0")/../../.." && pwd)
case "$target" in
  reader) source_file=swf_reader_fuzz.cpp; parts="swf display avm1" ;;
  run)    source_file=movie_run_fuzz.cpp;  parts="swf display avm1 control" ;;
  *) echo "usage: $0 [reader|run] [SECONDS]" >&2; exit 2 ;;
esac
out="$root/build/fuzz/$target"
mkdir -p "$out/corpus" "$out/artifacts"
# The movie engine links base: its sources come along.
sources=("$root"/src/base/*.cpp)
for part in $parts; do
  while IFS= read -r f; do sources+=("$f"); done < <(find "$root/src/movie/$part" -name '*.cpp' ! -name '*_win32.cpp' | sort)
done
binary="$out/fuzz_$target"
newest=$(ls -t "${sources[@]}" "$root/tests/fuzz/swf/$source_file" | head -1)
if [ ! -x "$binary" ] || [ "$newest" -nt "$binary" ] || find "$root/src/movie" "$root/src/base" -name '*.h' -newer "$binary" | grep -q .; then
  echo "building $binary"
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" -I"$root" "${sources[@]}" "$root/tests/fuzz/swf/$source_file" -lz -o "$binary"
fi
cp -n "$root"/tests/data/movie/*.swf "$out/corpus/" 2>/dev/null || true
if [ -d "$root/tests/data/movie/fuzz" ]; then cp -n "$root"/tests/data/movie/fuzz/* "$out/corpus/" 2>/dev/null || true; fi
cd "$out"
exec "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@" "$out/corpus"
