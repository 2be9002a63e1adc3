#pragma once
// Everything a command works on: the run's state and tables, the host, the registry and the clock.

#include "commands/command_host.h"
#include "host/iplayer.h"
#include "platform/registry_store.h"
#include "startup/process_state.h"
#include "startup/project_file.h"

namespace kestrova {

struct CommandContext {
    ProcessState& state;
    PackageState& package;
    ProjectTables& tables;
    IPlayer& host;
    ICommandDesktop& desktop;
    IRegistryStore& registry;
    ICommandClock& clock;
};

}  // namespace kestrova
