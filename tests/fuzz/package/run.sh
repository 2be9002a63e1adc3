#!/usr/bin/env bash
# Builds the package fuzzer with clang's libFuzzer and runs it for $1 seconds (default 60) from a seed
# corpus of real packages. Prints libFuzzer's final statistics.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
out=$root/build/fuzz/package
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root/src" \
  "$root/tests/fuzz/package/package_fuzz.cpp" \
  "$root"/src/startup/{package_directory,settings_record,scrambler}.cpp \
  "$root"/src/base/{number_value,text,paths,result}.cpp "$root"/src/platform/{files_posix,files_common,system_error_posix}.cpp \
  -o "$out/package_fuzz"
# Seeds: packages written by our writer through a tiny generator, built once.
if [ ! -f "$out/corpus/seed1" ]; then
  clang++ -std=c++20 -O1 -I"$root/src" -x c++ - "$root"/src/startup/{package_writer,package_directory,settings_record,scrambler}.cpp \
    "$root"/src/base/{number_value,text,paths,result}.cpp "$root"/src/platform/{files_posix,files_common,system_error_posix}.cpp -o "$out/seed_writer" <<'CPP'
#include <fstream>
#include "startup/package_writer.h"
int main(int, char** argv) {
    using namespace kestrova;
    PlayerSettings s; s.Caption = "seed"; s.MovieFile = "a.swf";
    std::vector<uint8_t> stub(64, 'M');
    auto p1 = BuildPackage(stub, s, {{"SWF", "a.swf", "", {'F','W','S',6}}});
    auto p2 = BuildPackage(stub, s, {{"SWF$", "a.swf$", "img", {1,2,3}}, {"SDF", "p.sdf", "", {'K'}}});
    std::ofstream(std::string(argv[1]) + "/seed1", std::ios::binary).write((const char*)p1.data(), p1.size());
    std::ofstream(std::string(argv[1]) + "/seed2", std::ios::binary).write((const char*)p2.data(), p2.size());
}
CPP
  "$out/seed_writer" "$out/corpus"
fi
"$out/package_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 2>&1 | tail -25
