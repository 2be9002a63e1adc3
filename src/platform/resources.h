#pragma once
// Files the player carries inside its own executable as resources of type "CUSTOM" (the uninstall
// program).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

class IResourceSource {
public:
    virtual ~IResourceSource() = default;
    // The bytes of the resource of type "CUSTOM" with this name; nothing when there is none.
    virtual std::optional<std::vector<uint8_t>> CustomResource(std::string_view name) = 0;
};

// The running executable's own resources. Natively there are none.
IResourceSource& ProgramResources();

}  // namespace kestrova
