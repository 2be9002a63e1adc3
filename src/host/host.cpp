/*
 * Holds the run's single host pointer and a process-wide HostState, made on first use.
 */
#include "host/host.h"

namespace kestrova {
namespace {
IPlayer* g_host = nullptr;
}  // namespace

IPlayer* Host() { return g_host; }
void SetHost(IPlayer* host) { g_host = host; }

HostState& HostValues() {
    static HostState state;
    return state;
}

}  // namespace kestrova
