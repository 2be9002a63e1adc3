#!/usr/bin/env bash
# Runs the two start-up fuzzers (project description, movie header) for $1 seconds (default 60) each
# from small seeds and prints libFuzzer's final statistics; with COVERAGE=1 also the line coverage of
# the parsers over the grown corpus (the "fuzz-coverage" build). Build first: scripts/fuzz.sh.
# New crashes land in build/fuzz/startup/ as crash-*; keep each one as a file under tests/data/startup/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
out=$root/build/fuzz/startup
bin=$root/build/fuzz/bin
mkdir -p "$out/project" "$out/header"

# Seeds: a project text as the authoring side writes it, and plain and compressed movie headers.
if [ ! -f "$out/project/seed" ]; then
  printf 'KESTROVA!\r\nDRAG\0NAME=d\0REVERSE=1\0POINTS=0,0,10,0,10,10\r\nCLIP\0NAME=c\0RECTS=0,0,5,5,6,6,9,9\r\nAUDIO\0NAME=a\0PATH=%%ORG%%\\a.wav\0LOOP=1\0ZOOM=max size\0LINK=1\r\nEVENT\0NAME=e\0EVENTFRAME=3\0EVENTTYPE=Play Audio\0OBJECT=a\r\nFILE\0NAME=f\0PATH=%%LAYOUT%%\\f.txt\0LAYOUT=\r\nPLUGIN\0NAME=Pix.dll\0COMMAND=PIX\r\n\r\nAPP\0NAME=x\0PATH=x.exe\r\n' >"$out/project/seed"
  printf 'FWS\6\0\0\0\0\x78\x00\x07\xd0\x00\x00\x17\x70\x00\x00\x0c\x8f\x02\x40\x00\x00\x00\x00' >"$out/header/fws"
  python3 -c "import zlib,sys; sys.stdout.buffer.write(b'CWS\x06\0\0\0\0' + zlib.compress(bytes([0x78,0,7,0xd0,0,0,0x17,0x70,0,0,0x0c,0x8f,2,0x40]+[0x3f]*40)))" >"$out/header/cws"
fi
# Earlier finds replay first: they must pass.
if ls "$root"/tests/data/startup/* >/dev/null 2>&1; then
  "$bin/project_fuzz" "$root"/tests/data/startup/* 2>&1 | tail -1
  "$bin/movie_header_fuzz" "$root"/tests/data/startup/* 2>&1 | tail -1
fi
cd "$out"
for target in project movie_header; do
  corpus=$out/${target%_*}
  [ "$target" = movie_header ] && corpus=$out/header
  echo "-- $target"
  "$bin/${target}_fuzz" "$corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 2>&1 | grep -E "DONE|stat::number_of_executed_units|stat::peak_rss|SUMMARY|ERROR" || true
done

if [ "${COVERAGE:-0}" = 1 ]; then
  cov=$root/build/fuzz-coverage/bin
  LLVM_PROFILE_FILE="$out/project.profraw" "$cov/project_fuzz" "$out/project"/* >/dev/null
  LLVM_PROFILE_FILE="$out/header.profraw" "$cov/movie_header_fuzz" "$out/header"/* >/dev/null
  llvm-profdata-14 merge -o "$out/project.profdata" "$out/project.profraw"
  llvm-profdata-14 merge -o "$out/header.profdata" "$out/header.profraw"
  llvm-cov-14 report "$cov/project_fuzz" -instr-profile="$out/project.profdata" \
    "$root/src/startup/project_file.cpp" "$root/src/startup/references.cpp"
  llvm-cov-14 report "$cov/movie_header_fuzz" -instr-profile="$out/header.profdata" "$root/src/startup/movie_header.cpp"
fi
