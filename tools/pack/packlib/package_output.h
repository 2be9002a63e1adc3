#pragma once
// Writes a planned package to disk with the package writer: the stub, the settings record right
// behind it, the entries back to back, the scrambled directory and the ten-character trailer. The
// bytes are streamed through a temporary file beside the output, renamed into place only when
// everything was written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/packlib/project_plan.h"
#include "base/result.h"

namespace kestrova::pack {

struct WrittenEntry {
    std::string kind;
    std::string name;
    std::string subfolder;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct WriteSummary {
    uint64_t stubSize = 0;
    uint64_t fileSize = 0;
    std::vector<WrittenEntry> entries;
};

// A failure leaves no output file behind (and an existing one untouched). An output that is one of the
// plan's inputs (project file, stub, packed file) under any name is refused before anything is written.
Result<WriteSummary> WritePackage(const ProjectPlan& plan, std::string_view outputPath);

// The output path, checked against every input of the plan by file identity.
Status CheckOutputIsNoInput(const ProjectPlan& plan, std::string_view outputPath);

// The temporary file WritePackage writes first (unless that name is taken).
std::string PartialPathFor(std::string_view outputPath);

}  // namespace kestrova::pack
