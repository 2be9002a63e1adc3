// Native programs carry no Windows resources.
#include "platform/resources.h"

namespace kestrova {
namespace {

class NoResources final : public IResourceSource {
public:
    std::optional<std::vector<uint8_t>> CustomResource(std::string_view) override { return std::nullopt; }
};

}  // namespace

IResourceSource& ProgramResources() {
    static NoResources source;
    return source;
}

}  // namespace kestrova
