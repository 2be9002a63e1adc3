#pragma once
// The low-level keyboard hook that swallows the task-switching keys while a movie must keep the
// screen. Installed by the host's Start when BlockSystemKeys is 1, removed by its Suicide.

namespace kestrova {

void InstallKeyboardHook();
void RemoveKeyboardHook();

}  // namespace kestrova
