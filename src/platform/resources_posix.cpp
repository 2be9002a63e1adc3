// Native programs carry no Windows resources.
#include <string>

#include "platform/resources.h"

namespace kestrova {
namespace {

// Every lookup fails, since this build has no executable resources.
class NoResources final : public IResourceSource {
public:
    Result<std::vector<uint8_t>> CustomResource(std::string_view name) override {
        // Returns NotFound with the requested name in the message, for any name.
        return Fail("no resource " + std::string(name) + ": native programs carry none", ErrorCode::NotFound);
    }
};

}  // namespace

IResourceSource& ProgramResources() {
    static NoResources source;
    return source;
}

}  // namespace kestrova
