#include "platform/memory_registry_store.h"

namespace kestrova {

// No registry here: native tools and tests get a store in memory that lasts as long as the process.
IRegistryStore& SystemRegistry() {
    static MemoryRegistryStore store;
    return store;
}

}  // namespace kestrova
