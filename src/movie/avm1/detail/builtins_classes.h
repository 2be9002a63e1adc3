// The built-in classes that have files of their own, installed after the core ones.
#pragma once

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

void InstallBroadcasterBuiltins(VmState& vm);
// Gives `target` an empty _listeners array and AsBroadcaster's three methods (not enumerable).
void MakeBroadcaster(VmState& vm, Object* target);
// Key, Mouse, Stage, System and MovieClipLoader; after AsBroadcaster.
void InstallSystemBuiltins(VmState& vm);
void InstallXmlBuiltins(VmState& vm);

}  // namespace kestrova::avm1::detail
