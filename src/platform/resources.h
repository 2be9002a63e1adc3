#pragma once
// Files the player carries inside its own executable as resources of type "CUSTOM" (the uninstall
// program).

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kestrova {

class IResourceSource {
public:
    virtual ~IResourceSource() = default;
    // The bytes of the resource of type "CUSTOM" with this name; NotFound when there is none.
    virtual Result<std::vector<uint8_t>> CustomResource(std::string_view name) = 0;
};

// The running executable's own resources. Natively there are none.
IResourceSource& ProgramResources();

}  // namespace kestrova
