// AsBroadcaster, and the broadcaster methods other built-in objects are given.
#pragma once

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

void InstallBroadcasterBuiltins(VmState& vm);
// Gives `target` an empty _listeners array and AsBroadcaster's three methods (not enumerable).
void MakeBroadcaster(VmState& vm, Object* target);
// Key, Mouse, Stage, System and MovieClipLoader (builtins_system.cpp); after AsBroadcaster.
void InstallSystemBuiltins(VmState& vm);

}  // namespace kestrova::avm1::detail
