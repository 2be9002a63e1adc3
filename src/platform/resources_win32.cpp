// Resources of the running executable: FindResource, LoadResource, LockResource.
#include <windows.h>

#include <string>

#include "platform/resources.h"
#include "platform/system_error.h"

namespace kestrova {
namespace {

class Win32ResourceSource final : public IResourceSource {
public:
    Result<std::vector<uint8_t>> CustomResource(std::string_view name) override {
        const std::string n(name);
        const std::string what = "cannot load the resource " + n;
        // The null module stands for the running executable. A missing resource returns the
        // system's last error.
        HRSRC found = FindResourceA(nullptr, n.c_str(), "CUSTOM");
        if (!found) return LastSystemError(what);
        // The size comes from the found resource. The locked bytes are copied into the vector, so
        // the result owns its data.
        const DWORD size = SizeofResource(nullptr, found);
        HGLOBAL loaded = LoadResource(nullptr, found);
        const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
        if (!bytes) return LastSystemError(what);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
};

}  // namespace

IResourceSource& ProgramResources() {
    static Win32ResourceSource source;
    return source;
}

}  // namespace kestrova
