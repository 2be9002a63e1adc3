#pragma once
// The hidden menu form: loaded first and unloaded last; while it is loaded the process lives. The tray
// icon and the context menu will live here.

#include "startup/start_sequence.h"

namespace kestrova {

void LoadMenuForm();
void UnloadMenuForm();
void SetMenuItems(const MenuItems& items);

}  // namespace kestrova
