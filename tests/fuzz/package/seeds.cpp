// Writes the package fuzzer's first corpus: two packages as the package writer lays them out.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "startup/package_writer.h"

using namespace kestrova;

static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int main(int, char** argv) {
    // The first argument names the directory; both seeds share one 64-byte stub and one settings
    // record.
    const std::string dir = argv[1];
    PlayerSettings settings;
    settings.Caption = "seed";
    settings.MovieFile = "a.swf";
    const std::vector<uint8_t> stub(64, 'M');
    Write(dir + "/seed1", BuildPackage(stub, settings, {{"SWF", "a.swf", "", {'F', 'W', 'S', 6}}}));
    // seed1 has one entry whose bytes start like an uncompressed movie header. seed2 has two
    // entries, so the directory reader walks more than one record.
    Write(dir + "/seed2", BuildPackage(stub, settings, {{"SWF$", "a.swf$", "img", {1, 2, 3}}, {"SDF", "p.sdf", "", {'K'}}}));
}
