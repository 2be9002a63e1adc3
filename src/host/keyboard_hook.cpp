#include "host/keyboard_hook.h"

#include "platform/trace.h"

namespace kestrova {

// TODO: the hook itself comes with the window hooks (the screen saver, regions and hooks issue);
// until then the calls are in place and only traced.
void InstallKeyboardHook() { Trace("window", "keyboard hook not available yet"); }
void RemoveKeyboardHook() {}

}  // namespace kestrova
