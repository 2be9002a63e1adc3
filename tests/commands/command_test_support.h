#pragma once
// One run's worth of command engine over fakes: state, package settings, project tables, a recording
// player, desktop and clock, and a registry in memory.

#include "commands/command_dispatcher.h"
#include "fakes/fake_player.h"
#include "platform/memory_registry_store.h"

namespace kestrova::testing {

struct CommandFixture {
    ProcessState state;
    PackageState package;
    ProjectTables tables;
    FakePlayer player;
    FakeDesktop desktop;
    MemoryRegistryStore registry;
    FakeClock clock;
    CommandContext context{state, package, tables, player, desktop, registry, clock};
    CommandDispatcher commands{context};

    CommandFixture() {
        package.Settings.ProjectName = "  Demo Project  ";
        package.Settings.ProjectId = "{0C2F5B6A-8E4D-4A51-9B7E-3D1C2A6F9E80}";
        package.Settings.Caption = "Kestrova Demo";
    }
};

}  // namespace kestrova::testing
